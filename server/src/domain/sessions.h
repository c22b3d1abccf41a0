#pragma once

#include <QString>

#include <optional>

namespace sonovela::server {

class Clock;
class Database;

// The sessions themselves: creation (seed, synchronisation), the DJ's genre edit, lookups.
class Sessions {
public:
    static inline const QString publishedStatus = QStringLiteral("publicada");

    Sessions(Database &db, const Clock &clock);

    struct NewSession {
        // None: a random id and a placeholder number drawn at random. Only seed data numbers its sessions (its
        // DJs are shuffled, so a number tells nothing), and its placeholders show that number.
        std::optional<qint64> id;
        qint64 djId = 0;
        QString title;
        QString driveFileId;
        std::optional<QString> driveFileName;
        // Relative to the drive root; none for sessions whose audio is synthesised.
        std::optional<QString> audioPath;
        std::optional<QString> genre;
        std::optional<qint64> durationMs;
    };
    // Largest id: 53 bits, which a JSON number (a double) and the client's integer ids hold exactly.
    static constexpr qint64 maxId = (qint64(1) << 53) - 1;
    // Placeholder numbers are drawn from 1 to this at least (three digits), or twice the sessions.
    static constexpr qint64 minPlaceholderRange = 999;

    qint64 create(const NewSession &session);
    bool hasDriveFile(const QString &driveFileId) const;

    void updateGenre(qint64 userId, qint64 sessionId, const QString &genre);

    // The session's DJ; 404 for an unknown id.
    qint64 djOf(qint64 sessionId) const;

    struct Audio {
        qint64 sessionId;
        std::optional<QString> audioPath;
        std::optional<qint64> durationMs;
    };
    std::optional<Audio> audioOf(const QString &driveFileId) const;

private:
    qint64 unusedRandomId() const;
    qint64 unusedPlaceholderNumber() const;

    Database &m_db;
    const Clock &m_clock;
};

} // namespace sonovela::server
