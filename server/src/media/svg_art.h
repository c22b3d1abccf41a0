#pragma once

#include <QByteArray>
#include <QString>

namespace sonovela::server::svg {

// A round badge with the name's initials on a colour taken from the name.
QByteArray avatar(const QString &name);
// A square emblem with the collective's initial over concentric vinyl grooves.
QByteArray collectiveEmblem(const QString &name);
// A medal in the rarity's colour (bronce, plata, oro, platino).
QByteArray medal(const QString &rarity);

} // namespace sonovela::server::svg
