#pragma once

#include "domain/attempt_throttle.h"
#include "security/crypto.h"

#include <QString>

#include <optional>

namespace sonovela::server {

class Clock;
class Database;

// Sign-up, sign-in and password changes. Passwords are kept only as Argon2id hashes.
class Accounts {
public:
    static constexpr qsizetype minPasswordLength = 6;
    static constexpr qsizetype maxPasswordLength = 128;

    Accounts(Database &db, const Clock &clock, const crypto::PasswordHasher &hasher);

    struct NewUser {
        QString username;
        QString email;
        // None for accounts that can never sign in (the seed's crowd of voters).
        std::optional<QString> password;
        bool isDj = false;
        bool isVip = false;
    };
    // Checks the fields (400) and their uniqueness (409); the new user joins the main collective.
    qint64 create(const NewUser &user);
    // A sign-up from a client (its address): after a few, each further one from that client waits longer (429).
    qint64 registerFrom(const QString &client, const NewUser &user);
    // Refused with 429 while that e-mail from that client, or that client, must wait after failures.
    qint64 authenticate(const QString &email, const QString &password, const QString &client);
    // Wrong current passwords slow further changes of that account (429).
    void changePassword(qint64 userId, const QString &currentPassword, const QString &newPassword);

private:
    void checkIsFree(const NewUser &user) const;

    Database &m_db;
    const Clock &m_clock;
    const crypto::PasswordHasher &m_hasher;
    const QString m_dummyHash;
    AttemptThrottle m_signIns;
    AttemptThrottle m_registrations;
    AttemptThrottle m_passwordChanges;
};

} // namespace sonovela::server
