// One server answer, as bytes, through the API client's decoding into every record kind and list
// shape the services read. Whatever the bytes, reading either yields records or raises the
// client's own failures, and the JSON layer reads back what it writes.

#include "fuzz_check.h"

#include "models/achievement.h"
#include "models/anonymized_session.h"
#include "models/answer_reader.h"
#include "models/collective.h"
#include "models/detailed_session.h"
#include "models/json_parser.h"
#include "models/started_session.h"
#include "models/user.h"
#include "services/api_failure.h"
#include "services/list_answers.h"

#include <cstddef>
#include <cstdint>

using namespace Qt::StringLiterals;
using sonovela::fuzz::require;

namespace sonovela {
namespace {

// Runs one way of reading the answer; a failure must come with a text for the user.
template<typename Read>
void readExpectingRecordsOrFailure(Read read)
{
    try {
        read();
    } catch (const RecordTypeError &error) {
        require(!error.text().isEmpty(), "a record error has a text");
    } catch (const ApiFailure &failure) {
        require(failure.text().startsWith(u"Exception: "_s), "an API failure's text starts with its prefix");
    }
}

void readEveryRecordShape(const JsonValue &answer)
{
    readExpectingRecordsOrFailure([&] { parseSessionList<AnonymizedSession>(answer); });
    readExpectingRecordsOrFailure([&] { parseSessionList<DetailedSession>(answer); });
    readExpectingRecordsOrFailure([&] {
        for (const StartedSession &session : parseSessionList<StartedSession>(answer))
            require(!session.formattedProgress().isEmpty(), "a started session shows its progress");
    });
    readExpectingRecordsOrFailure([&] { readRecordListAnswer<Achievement>(answer); });
    readExpectingRecordsOrFailure([&] { readRecordListAnswer<Collective>(answer); });
    readExpectingRecordsOrFailure([&] { readRecordListAnswer<User>(answer); });
    readExpectingRecordsOrFailure([&] { readRecordAnswer<User>(answer); });
    readExpectingRecordsOrFailure([&] { readRecordAnswer<Collective>(answer); });
    readExpectingRecordsOrFailure([&] { readRecordAnswer<DetailedSession>(answer); });
    readExpectingRecordsOrFailure([&] { readRecordMember<DetailedSession>(answer, u"session"_s); });
    readExpectingRecordsOrFailure([&] { readRecordMember<Collective>(answer, u"collective"_s); });
}

// The client writes request bodies with the same layer: what it writes must read back the same,
// with members in their order and integers apart from fractions.
void checkWrittenFormReadsBack(const JsonValue &answer)
{
    const JsonParseResult reread = parseJson(answer.toJson());
    require(reread.error == JsonParseError::None, "the written form of an answer is JSON");
    require(reread.value == answer, "the written form of an answer reads back as the same value");
}

// An object built member by member in code equals the one read.
void checkRebuiltObjectIsEqual(const JsonValue &answer)
{
    if (!answer.isObject())
        return;
    JsonObject rebuilt;
    for (const JsonObject::Member &member : answer.toObject())
        rebuilt.insert(member.key, member.value);
    require(JsonValue(rebuilt) == answer, "an object rebuilt from its members equals it");
}

} // namespace
} // namespace sonovela

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray body = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<sonovela::JsonValue> answer = sonovela::decodeAnswerBody(body);
    if (!answer)
        return 0;
    sonovela::readEveryRecordShape(*answer);
    sonovela::checkWrittenFormReadsBack(*answer);
    sonovela::checkRebuiltObjectIsEqual(*answer);
    return 0;
}
