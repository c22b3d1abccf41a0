#pragma once

#include "domain/attempt_throttle.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace sonovela::server {

class Achievements;
class Clock;
class Database;
class PictureStore;
namespace crypto {
class PasswordHasher;
}

// DJ collectives. Everyone belongs to exactly one; the main collective "Sonovela" always exists,
// has no creator, needs no key and can be neither edited nor deleted. Only a collective's creator edits it,
// deletes it or expels members. Names are unique ignoring case.
class Collectives {
public:
    static inline const QString mainName = QStringLiteral("Sonovela");

    Collectives(Database &db, const Clock &clock, const crypto::PasswordHasher &hasher, Achievements &achievements,
                PictureStore &pictures);

    void ensureMainExists();

    qint64 create(qint64 creatorId, const QString &name, const QString &bio, const QString &key);
    void update(qint64 userId, qint64 collectiveId, const QString &name, const QString &bio,
                const std::optional<QString> &newKey);
    // Stores the uploaded picture (PNG or JPEG, at most 5 MB) and returns its file name.
    QString setPicture(qint64 userId, qint64 collectiveId, const QByteArray &bytes);
    // Returns the deleted collective's name.
    QString remove(qint64 userId, qint64 collectiveId);
    // Wrong keys slow that user's further joins (429).
    void join(qint64 userId, qint64 collectiveId, const QString &key);
    void kick(qint64 userId, qint64 collectiveId, qint64 memberId);
    void requireMember(qint64 userId, qint64 collectiveId) const;

private:
    struct Row {
        QString name;
        std::optional<QString> keyHash;
        std::optional<qint64> creatorId;
        std::optional<QString> picture;
        bool isMain;
    };
    Row find(qint64 collectiveId) const;
    Row findOwnedBy(qint64 userId, qint64 collectiveId) const;
    // The creator's own collective, never the main one.
    Row findEditableBy(qint64 userId, qint64 collectiveId) const;
    void checkNameIsFree(const QString &name, qint64 exceptId) const;
    void requireNotMember(qint64 userId, qint64 collectiveId) const;
    void moveToMain(std::string_view whereClause, qint64 id);

    Database &m_db;
    const Clock &m_clock;
    const crypto::PasswordHasher &m_hasher;
    Achievements &m_achievements;
    PictureStore &m_pictures;
    AttemptThrottle m_keyGuesses;
};

} // namespace sonovela::server
