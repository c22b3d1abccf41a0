#pragma once

#include "models/json_reader.h"

#include <QByteArray>

#include <optional>

namespace sonovela {

// An answer's body as the API client hands it on: JSON of any type, null when empty, the raw
// text when it is a text but not JSON; nothing when it is no text at all, or JSON the client
// refuses to read (nested too deep, too large).
std::optional<JsonValue> decodeAnswerBody(const QByteArray &body);

// Reads a whole server answer into records. An answer of the wrong shape raises a
// RecordTypeError about the answer itself; nothing is built from part of an answer.

// The answer, which must be an object.
JsonObject answerObject(const JsonValue &answer);

// One record from an object answer.
template<typename Record>
Record readRecordAnswer(const JsonValue &answer)
{
    return Record::fromJson(answerObject(answer));
}

// One record from the member `name` of an object answer; the member must be an object.
template<typename Record>
Record readRecordMember(const JsonValue &answer, const QString &name)
{
    const JsonValue member = answerObject(answer).value(name);
    if (!member.isObject())
        throw RecordTypeError(name, ExpectedJson::Object, describeReceived(member));
    try {
        return Record::fromJson(member.toObject());
    } catch (const RecordTypeError &error) {
        throw error.insideMember(name);
    }
}

} // namespace sonovela
