#pragma once

#include "models/json_reader.h"
#include "services/api_failure.h"

namespace sonovela {

// A list answer is a bare array or an object holding the array under "data".
template<typename Record>
QList<Record> parseSessionList(const JsonValue &data)
{
    using namespace Qt::StringLiterals;
    if (data.isArray())
        return readRecordArray<Record>(data.toArray());
    if (const JsonValue wrapped = data.toObject().value(u"data"_s); wrapped.isArray()) {
        try {
            return readRecordArray<Record>(wrapped.toArray());
        } catch (const RecordTypeError &error) {
            throw error.insideMember(u"data");
        }
    }
    throw ApiFailure(u"Formato de respuesta inesperado. Se esperaba una lista."_s);
}

} // namespace sonovela
