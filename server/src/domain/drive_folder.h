#pragma once

#include <QString>

#include <optional>

namespace sonovela::server {

class Database;

// The folder id inside a cloud-drive folder link ("https://drive.google.com/drive/folders/<id>",
// "...open?id=<id>", or the bare id); none when the text is not such a link.
std::optional<QString> driveFolderId(const QString &link);

// A folder belongs to the first DJ whose link names it: claims it for `djId` when nobody holds it,
// and refuses (409) one that another DJ holds. Call it inside the transaction that stores or uses the link.
void claimDriveFolder(Database &db, qint64 djId, const QString &folderId);

} // namespace sonovela::server
