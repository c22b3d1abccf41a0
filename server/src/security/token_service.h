#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <optional>

namespace sonovela::server {

class Clock;
class Database;

// Access tokens are "<user id>.<expiry>.<HMAC-SHA256>" signed with a key kept in the database;
// refresh tokens are random and only their SHA-256 is stored. Stream URLs carry their own signature.
class TokenService {
public:
    TokenService(Database &db, const Clock &clock, std::chrono::seconds accessLifetime);

    QString issueAccessToken(qint64 userId) const;
    std::optional<qint64> verifyAccessToken(const QString &token) const;

    QString issueRefreshToken(qint64 userId);
    std::optional<qint64> redeemRefreshToken(const QString &token);

    struct StreamSignature {
        qint64 expiresAt;
        QString signature;
    };
    StreamSignature signStream(const QString &driveFileId) const;
    // The expiry as the URL spells it: only the canonical decimal passes.
    bool verifyStream(const QString &driveFileId, const QString &expiresAt, const QString &signature) const;

    static constexpr std::chrono::seconds refreshLifetime = std::chrono::days(30);
    // Long enough to play and seek through a whole set, short enough that a leaked URL soon dies.
    static constexpr std::chrono::seconds streamLifetime = std::chrono::hours(6);

private:
    QByteArray sign(const QByteArray &purpose, const QByteArray &message) const;
    bool signatureMatches(const QByteArray &purpose, const QByteArray &message, const QString &signature) const;

    Database &m_db;
    const Clock &m_clock;
    std::chrono::seconds m_accessLifetime;
    QByteArray m_key;
};

} // namespace sonovela::server
