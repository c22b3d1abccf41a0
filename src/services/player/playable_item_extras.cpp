#include "services/player/playable_item_extras.h"

#include "services/player/playback_error.h"

using namespace Qt::StringLiterals;

namespace sonovela::extras {

namespace {

QVariant valueOf(const PlayableItem &item, QLatin1StringView key)
{
    return item.extras.value(key);
}

bool isInteger(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

} // namespace

bool flag(const PlayableItem &item, QLatin1StringView key)
{
    const QVariant value = valueOf(item, key);
    return value.typeId() == QMetaType::Bool && value.toBool();
}

std::optional<QString> text(const PlayableItem &item, QLatin1StringView key)
{
    const QVariant value = valueOf(item, key);
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

QString requiredText(const PlayableItem &item, QLatin1StringView key)
{
    if (const auto found = text(item, key))
        return *found;
    throw PlaybackError(u"La sesión no tiene un \"%1\" válido."_s.arg(key));
}

QVariant nullable(const std::optional<qint64> &value)
{
    return value ? QVariant(*value) : QVariant::fromValue(nullptr);
}

std::optional<qint64> optionalInteger(const PlayableItem &item, QLatin1StringView key)
{
    const QVariant value = valueOf(item, key);
    // Lists carry the key without a value (null) for a record that has none.
    if (value.isNull())
        return std::nullopt;
    if (!isInteger(value))
        throw PlaybackError(u"La sesión no tiene un \"%1\" válido."_s.arg(key));
    return value.toLongLong();
}

} // namespace sonovela::extras
