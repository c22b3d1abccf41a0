#pragma once

#include <QString>

#include <optional>

namespace sonovela::server {

// The folder id inside a cloud-drive folder link ("https://drive.google.com/drive/folders/<id>",
// "...open?id=<id>", or the bare id); none when the text is not such a link.
std::optional<QString> driveFolderId(const QString &link);

} // namespace sonovela::server
