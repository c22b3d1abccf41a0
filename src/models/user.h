#pragma once

#include "models/collective.h"
#include "models/json_value.h"

#include <QString>

#include <optional>

namespace sonovela {

// A user: the signed-in user's own profile or a DJ's public profile (a collective's members are
// CollectiveMember records).
class User {
public:
    static User fromJson(const JsonObject &json);

    qint64 id() const { return m_id; }
    const QString &username() const { return m_username; }
    const QString &email() const { return m_email; }
    bool isDj() const { return m_isDj; }
    const std::optional<QString> &profilePictureUrl() const { return m_profilePictureUrl; }
    const std::optional<QString> &bio() const { return m_bio; }
    // Link label to link, in the order the server sent them; values are normally URL texts but
    // may be any JSON value. A label the server repeated holds its last link.
    const std::optional<JsonObject> &socialLinks() const { return m_socialLinks; }
    const std::optional<QString> &driveFolderLink() const { return m_driveFolderLink; }
    const std::optional<double> &averageDjRating() const { return m_averageDjRating; }
    const std::optional<bool> &djRatingIsPublic() const { return m_djRatingIsPublic; }
    // Kept as the server wrote it; nothing reads it as a date.
    const QString &createdAt() const { return m_createdAt; }
    bool isVip() const { return m_isVip; }
    const std::optional<Collective> &collective() const { return m_collective; }

    friend bool operator==(const User &, const User &) = default;

private:
    User() = default;

    qint64 m_id = 0;
    QString m_username;
    QString m_email;
    bool m_isDj = false;
    std::optional<QString> m_profilePictureUrl;
    std::optional<QString> m_bio;
    std::optional<JsonObject> m_socialLinks;
    std::optional<QString> m_driveFolderLink;
    std::optional<double> m_averageDjRating;
    std::optional<bool> m_djRatingIsPublic;
    QString m_createdAt;
    bool m_isVip = false;
    std::optional<Collective> m_collective;
};

} // namespace sonovela
