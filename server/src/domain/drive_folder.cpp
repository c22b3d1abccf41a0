#include "domain/drive_folder.h"

#include "base/api_error.h"
#include "storage/database.h"

#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace sonovela::server {

namespace {

// Also what makes a folder id safe as a single path segment under the drive root.
bool isFolderId(const QString &text)
{
    static const QRegularExpression shape(u"^[A-Za-z0-9_-]{1,128}$"_s);
    return shape.match(text).hasMatch();
}

} // namespace

std::optional<QString> driveFolderId(const QString &link)
{
    if (isFolderId(link))
        return link;
    const QUrl url(link, QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != u"https"_s && url.scheme() != u"http"_s) || url.host().isEmpty())
        return std::nullopt;
    const QStringList segments = url.path().split(u'/', Qt::SkipEmptyParts);
    const qsizetype folders = segments.indexOf(u"folders"_s);
    const QString id = folders >= 0 && folders + 1 < segments.size() ? segments[folders + 1]
                                                                     : QUrlQuery(url).queryItemValue(u"id"_s);
    return isFolderId(id) ? std::optional(id) : std::nullopt;
}

void claimDriveFolder(Database &db, qint64 djId, const QString &folderId)
{
    const std::optional<qint64> owner = db.queryInteger("SELECT dj_id FROM drive_folder_owners WHERE folder_id = ?", folderId);
    if (owner && *owner != djId)
        throw ApiError::conflict(u"Esa carpeta de Drive pertenece a otro DJ."_s);
    if (!owner)
        db.execute("INSERT INTO drive_folder_owners (folder_id, dj_id) VALUES (?, ?)", folderId, djId);
}

void releaseDriveFolderIfUnused(Database &db, qint64 djId, const QString &folderId)
{
    // Imported sets keep their folder's name as the first segment of their audio path.
    if (db.queryInteger("SELECT 1 FROM sessions WHERE dj_id = ? AND substr(audio_path, 1, length(?) + 1) = ? || '/'", djId,
                        folderId, folderId))
        return;
    db.execute("DELETE FROM drive_folder_owners WHERE folder_id = ? AND dj_id = ?", folderId, djId);
}

} // namespace sonovela::server
