#pragma once

#include <QByteArray>
#include "base/ordered_json.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace sonovela::server {

class Database;
class PictureStore;

// What users change about themselves besides the password.
class Profiles {
public:
    static constexpr qsizetype maxBioLength = 500;

    Profiles(Database &db, PictureStore &pictures);

    // The social links are kept in the order given.
    void update(qint64 userId, const std::optional<QString> &bio, bool isDj, const std::optional<OrderedMembers> &socialLinks);
    void setDriveFolderLink(qint64 userId, const std::optional<QString> &link);
    void setRatingVisibility(qint64 userId, bool isPublic);
    // Stores the uploaded picture (PNG or JPEG, at most 5 MB) and returns its file name.
    QString setPicture(qint64 userId, const QByteArray &bytes);

    // A picture the server drew itself (SVG), for the seed accounts.
    void setDrawnPicture(qint64 userId, const QByteArray &svg);

private:
    void replacePicture(qint64 userId, const QString &fileName);
    void requireDj(qint64 userId) const;

    Database &m_db;
    PictureStore &m_pictures;
};

} // namespace sonovela::server
