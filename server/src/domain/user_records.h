#pragma once

#include <QJsonArray>
#include <QJsonObject>

#include <optional>

namespace sonovela::server {

class Database;
class PublicUrls;

// The JSON of users and collectives, each shown only as far as the viewer may see it.
class UserRecords {
public:
    UserRecords(Database &db, const PublicUrls &urls);

    // Everything about the signed-in user.
    QJsonObject ownProfile(qint64 userId) const;
    // A DJ as anyone sees them: no e-mail, no drive folder, the rating only when made public.
    QJsonObject publicDjProfile(qint64 djId) const;
    // A collective's members as its member list shows them: id, name and picture, nothing private.
    QJsonArray members(qint64 collectiveId) const;

    QJsonObject collective(qint64 collectiveId) const;
    QJsonArray collectives() const;

    // The average of every vote on the DJ's sessions, or none before the first vote.
    std::optional<double> djAverageRating(qint64 djId) const;

private:
    enum class View { Own, Public };
    QJsonObject userJson(qint64 userId, View view) const;

    Database &m_db;
    const PublicUrls &m_urls;
};

} // namespace sonovela::server
