#pragma once

#include "models/json_reader.h"
#include "services/api_failure.h"

namespace sonovela {

// The two shapes of list answers the services read. An element that is not an object, or that
// its record rejects, fails the whole list with a RecordTypeError.

// One record per element of an array answer.
template<typename Record>
QList<Record> readRecordListAnswer(const JsonValue &answer)
{
    if (!answer.isArray())
        throw RecordTypeError(QString(), ExpectedJson::Array, describeReceived(answer));
    return readRecordArray<Record>(answer.toArray());
}

// A session list answer: a bare array, or an object holding the array under "data".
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
