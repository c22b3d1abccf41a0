#pragma once

#include <QString>

#include <optional>

namespace sonovela::server {

class Database;

// The folder id inside a cloud-drive folder link ("https://drive.google.com/drive/folders/<id>",
// "...open?id=<id>", or the bare id); none when the text is not such a link.
std::optional<QString> driveFolderId(const QString &link);

// A folder belongs to the DJ whose link names it first: claims it for `djId` when nobody holds it,
// and refuses (409) one that another DJ holds. Call it inside the transaction that stores or uses the link.
void claimDriveFolder(Database &db, qint64 djId, const QString &folderId);
// Frees `djId`'s claim on a folder it no longer links, unless sessions were imported from it (those
// stream from the folder, so it stays theirs). Call it inside the transaction that changes the link.
void releaseDriveFolderIfUnused(Database &db, qint64 djId, const QString &folderId);

} // namespace sonovela::server
