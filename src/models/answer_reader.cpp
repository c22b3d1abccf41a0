/*
 * Turns the raw bytes of an answer into a JsonValue and makes sure an answer is an object before
 * its members are read.
 */
#include "models/answer_reader.h"

#include "models/json_parser.h"

namespace sonovela {

std::optional<JsonValue> decodeAnswerBody(const QByteArray &body)
{
    // Checked before parsing, because a blank body is a syntax error to the parser and would come
    // back as a text instead of null.
    if (body.trimmed().isEmpty())
        return JsonValue();
    const JsonParseResult parsed = parseJson(body);
    switch (parsed.error) {
    case JsonParseError::None:
        return parsed.value;
    case JsonParseError::Syntax:
        return JsonValue(QString::fromUtf8(body));
    case JsonParseError::InvalidUtf8:
    case JsonParseError::TooDeep:
    case JsonParseError::TooLarge:
        break;
    }
    return std::nullopt;
}

JsonObject answerObject(const JsonValue &answer)
{
    if (!answer.isObject())
        throw RecordTypeError(QString(), ExpectedJson::Object, describeReceived(answer));
    return answer.toObject();
}

} // namespace sonovela
