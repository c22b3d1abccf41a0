#include "domain/profiles.h"

#include "base/api_error.h"
#include "base/text_limits.h"
#include "domain/drive_folder.h"
#include "media/picture_store.h"
#include "storage/database.h"

using namespace Qt::StringLiterals;

namespace sonovela::server {

namespace {

constexpr qsizetype maxSocialLinks = 10;
constexpr qsizetype maxLinkNameLength = 50;
constexpr qsizetype maxLinkLength = 500;
constexpr qsizetype maxDriveLinkLength = 500;

std::optional<QString> storedSocialLinks(const std::optional<OrderedMembers> &links)
{
    if (!links || links->isEmpty())
        return std::nullopt;
    if (links->size() > maxSocialLinks)
        throw ApiError::badRequest(u"No se admiten más de 10 redes sociales."_s);
    for (const auto &[name, link] : *links) {
        if (name.trimmed().isEmpty())
            throw ApiError::badRequest(u"Cada red social necesita un nombre."_s);
        limitedText(u"social_links"_s, name, maxLinkNameLength);
        if (!link.isString())
            throw ApiError::badRequest(u"Cada red social debe ser un texto."_s);
        limitedText(u"social_links"_s, link.toString(), maxLinkLength);
    }
    return QString::fromUtf8(jsonText(orderedObject(*links)));
}

} // namespace

Profiles::Profiles(Database &db, PictureStore &pictures) : m_db(db), m_pictures(pictures) {}

void Profiles::requireDj(qint64 userId) const
{
    if (!m_db.queryInteger("SELECT 1 FROM users WHERE id = ? AND is_dj = 1", userId))
        throw ApiError::forbidden(u"Esta opción es solo para DJs."_s);
}

void Profiles::update(qint64 userId, const std::optional<QString> &bio, bool isDj,
                      const std::optional<OrderedMembers> &socialLinks)
{
    const std::optional<QString> cleanBio =
        bio && !bio->trimmed().isEmpty() ? std::optional(limitedText(u"bio"_s, bio->trimmed(), maxBioLength)) : std::nullopt;
    m_db.execute("UPDATE users SET bio = ?, is_dj = ?, social_links = ? WHERE id = ?", cleanBio, isDj,
                 storedSocialLinks(socialLinks), userId);
}

void Profiles::setDriveFolderLink(qint64 userId, const std::optional<QString> &link)
{
    requireDj(userId);
    const std::optional<QString> clean = link && !link->trimmed().isEmpty() ? std::optional(link->trimmed()) : std::nullopt;
    std::optional<QString> folderId;
    if (clean) {
        limitedText(u"drive_folder_link"_s, *clean, maxDriveLinkLength);
        folderId = driveFolderId(*clean);
        if (!folderId)
            throw ApiError::badRequest(u"El enlace de la carpeta de Drive no es válido."_s);
    }
    Database::Transaction transaction(m_db);
    const std::optional<QString> oldLink = m_db.queryText("SELECT drive_folder_link FROM users WHERE id = ?", userId);
    const std::optional<QString> oldFolderId = oldLink ? driveFolderId(*oldLink) : std::nullopt;
    if (folderId)
        claimDriveFolder(m_db, userId, *folderId);
    if (oldFolderId && oldFolderId != folderId)
        releaseDriveFolderIfUnused(m_db, userId, *oldFolderId);
    m_db.execute("UPDATE users SET drive_folder_link = ? WHERE id = ?", clean, userId);
    transaction.commit();
}

void Profiles::setRatingVisibility(qint64 userId, bool isPublic)
{
    requireDj(userId);
    m_db.execute("UPDATE users SET dj_rating_is_public = ? WHERE id = ?", isPublic, userId);
}

QString Profiles::setPicture(qint64 userId, const QByteArray &bytes)
{
    if (!m_db.queryInteger("SELECT 1 FROM users WHERE id = ?", userId))
        throw ApiError::notFound(u"Usuario no encontrado."_s);
    const QString fileName = m_pictures.storeUpload(bytes);
    replacePicture(userId, fileName);
    return fileName;
}

void Profiles::setDrawnPicture(qint64 userId, const QByteArray &svg)
{
    replacePicture(userId, m_pictures.storeSvg(svg));
}

void Profiles::replacePicture(qint64 userId, const QString &fileName)
{
    Database::Transaction transaction(m_db);
    const std::optional<QString> old = m_db.queryText("SELECT picture_path FROM users WHERE id = ?", userId);
    m_db.execute("UPDATE users SET picture_path = ? WHERE id = ?", fileName, userId);
    transaction.commit();
    if (old)
        m_pictures.remove(*old);
}

} // namespace sonovela::server
