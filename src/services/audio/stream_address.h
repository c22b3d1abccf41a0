#pragma once

#include <QUrl>

namespace sonovela {

// Only network streams are played: Qt's backends would also open file:, data: or qrc: addresses
// handed out by a server.
bool isStreamAddress(const QUrl &url);

} // namespace sonovela
