#pragma once

#include <QJsonArray>
#include <QJsonObject>

#include <optional>
#include <string>

namespace sonovela::server {

class Database;
class PublicUrls;

// The session lists as each viewer may see them. Anonymous lists never carry a title or a DJ;
// the detailed shape goes only to listeners who voted the session, to its DJ, and to the TOP 10.
class SessionRecords {
public:
    SessionRecords(Database &db, const PublicUrls &urls);

    // These two lists can hold every set: their answers are JSON text, written as the rows are read.
    QByteArray discovery(qint64 viewerId) const;
    QByteArray pendingRating(qint64 viewerId) const;
    QJsonArray started(qint64 viewerId) const;
    QJsonArray discovered(qint64 viewerId) const;
    QJsonArray ownDjSessions(qint64 djId) const;
    QJsonArray top10(std::optional<qint64> viewerId) const;
    QJsonObject details(qint64 sessionId, qint64 viewerId) const;

    static QString placeholderTitle(qint64 placeholderNumber);

private:
    QByteArray anonymized(const std::string &filterAndOrder, qint64 viewerId) const;
    // ?1 in the clause is the viewer, ?2 the session when one is given.
    QJsonArray detailed(const std::string &joinFilterAndOrder, qint64 viewerId,
                        std::optional<qint64> sessionId = std::nullopt) const;

    Database &m_db;
    const PublicUrls &m_urls;
};

} // namespace sonovela::server
