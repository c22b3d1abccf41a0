#pragma once

#include <QString>

namespace sonovela::server {

// Names that others see and tell apart (usernames, collectives): composed (NFC) and trimmed.
QString normalisedName(const QString &name);

// True when the name holds a character one cannot see: control, format (zero-width, direction marks),
// unassigned or private-use code points, line or paragraph separators, or broken UTF-16.
bool hasInvisibleCharacters(const QString &name);

// What two names are compared by: normalised and case-folded beyond ASCII ("Ñandú" is "ñandú").
QString nameKey(const QString &name);

} // namespace sonovela::server
