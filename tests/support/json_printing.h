#pragma once

#include "models/json_value.h"

#include <QByteArray>

// How QCOMPARE shows the client's JSON values when they differ: as compact JSON text.
namespace sonovela {

inline char *toString(const JsonValue &value)
{
    return qstrdup(value.isUndefined() ? "undefined" : value.toJson().constData());
}

inline char *toString(const JsonObject &object)
{
    return qstrdup(object.toJson().constData());
}

inline char *toString(const JsonArray &array)
{
    return qstrdup(array.toJson().constData());
}

} // namespace sonovela
