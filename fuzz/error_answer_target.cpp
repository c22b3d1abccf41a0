// An answer outside 2xx, as "<status> <request path>\n<body>", through the API client's
// decoding into the message a screen shows.

#include "fuzz_check.h"

#include "core/app_error.h"
#include "services/api_failure.h"

#include <cstddef>
#include <cstdint>

using namespace Qt::StringLiterals;
using sonovela::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype lineEnd = input.indexOf('\n');
    const QByteArray requestLine = lineEnd < 0 ? QByteArray() : input.first(lineEnd);
    const QByteArray body = lineEnd < 0 ? input : input.sliced(lineEnd + 1);
    const qsizetype space = requestLine.indexOf(' ');
    const int status = requestLine.first(space < 0 ? requestLine.size() : space).toInt();
    const QString path = space < 0 ? u"/sessions"_s : QString::fromUtf8(requestLine.sliced(space + 1));

    const sonovela::ApiFailure failure(sonovela::errorAnswerMessage(status, body, path));
    require(!failure.message().isUndefined(), "an error answer always has a message");
    const QString text = failure.text();
    require(text.startsWith(u"Exception: "_s), "the failure's text starts with its prefix");
    require(sonovela::withoutExceptionPrefix(text) == failure.messageText(), "a screen shows the message itself");
    return 0;
}
