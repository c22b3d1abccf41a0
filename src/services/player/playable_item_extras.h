#pragma once

#include "services/audio/playable_item.h"

#include <optional>

namespace sonovela::extras {

// True only for a boolean true; absent or another type counts as false.
bool flag(const PlayableItem &item, QLatin1StringView key);
// The text under `key`, or none when absent or not a text.
std::optional<QString> text(const PlayableItem &item, QLatin1StringView key);
// Throws PlaybackError when the key is absent or not a text.
QString requiredText(const PlayableItem &item, QLatin1StringView key);
// What an item carries for an optional integer: the number, or null (the key stays present).
QVariant nullable(const std::optional<qint64> &value);
// None when absent or null; throws PlaybackError when it holds something other than an integer.
std::optional<qint64> optionalInteger(const PlayableItem &item, QLatin1StringView key);

} // namespace sonovela::extras
