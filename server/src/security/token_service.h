#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <optional>

namespace sonovela::server {

class Clock;
class Database;

// A sign-in is one refresh token; each access token names the sign-in it was issued for, so ending a
// sign-in ends its access tokens too. Access tokens are "<user id>.<sign-in id>.<expiry>.<HMAC-SHA256>"
// signed with a key kept in the database; refresh tokens are random and only their SHA-256 is stored.
// Stream URLs carry their own signature.
class TokenService {
public:
    TokenService(Database &db, const Clock &clock, std::chrono::seconds accessLifetime);

    struct Grant {
        qint64 userId;
        qint64 signInId;
    };
    struct SignIn {
        qint64 id;
        QString refreshToken;
    };

    QString issueAccessToken(const Grant &grant) const;
    // The grant of a well-signed, unexpired token whose sign-in is still open.
    std::optional<Grant> verifyAccessToken(const QString &token) const;

    SignIn openSignIn(qint64 userId);
    std::optional<Grant> redeemRefreshToken(const QString &token);
    // Ends every sign-in of the user but `keptSignInId` (after a password change).
    void endOtherSignIns(qint64 userId, qint64 keptSignInId);

    struct StreamSignature {
        qint64 expiresAt;
        QString signature;
    };
    StreamSignature signStream(const QString &driveFileId) const;
    bool verifyStream(const QString &driveFileId, qint64 expiresAt, const QString &signature) const;

    static constexpr std::chrono::seconds refreshLifetime = std::chrono::days(30);
    // Long enough to play and seek through a whole set, short enough that a leaked URL soon dies.
    static constexpr std::chrono::seconds streamLifetime = std::chrono::hours(6);

private:
    QByteArray sign(const QByteArray &purpose, const QByteArray &message) const;

    Database &m_db;
    const Clock &m_clock;
    std::chrono::seconds m_accessLifetime;
    QByteArray m_key;
};

} // namespace sonovela::server
