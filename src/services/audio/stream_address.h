#pragma once

#include <QUrl>

namespace sonovela {

// Only network streams are played: Qt's backends would also open file:, data: or qrc: addresses
// handed out by a server.
bool isStreamAddress(const QUrl &url);

// A backend's failure text with every network address in it masked, for the log: a signed stream
// address lets anyone who reads it stream for hours.
QString withoutAddresses(QString text);

} // namespace sonovela
