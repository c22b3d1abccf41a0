#include "http/request_head.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>

namespace sonovela::server {

namespace {

// The value of a "name: value" line when its name is `name` (in any case; spaces before the colon
// allowed, so no spelling slips through that another reader might take for the header).
std::optional<std::string_view> valueOf(std::string_view line, std::string_view name)
{
    if (line.size() < name.size() || !std::equal(name.begin(), name.end(), line.begin(), [](char expected, char actual) {
            return std::tolower(static_cast<unsigned char>(actual)) == expected;
        }))
        return std::nullopt;
    std::string_view rest = line.substr(name.size());
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t'))
        rest.remove_prefix(1);
    if (rest.empty() || rest.front() != ':')
        return std::nullopt;
    rest.remove_prefix(1);
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t'))
        rest.remove_prefix(1);
    while (!rest.empty() && (rest.back() == '\r' || rest.back() == '\n' || rest.back() == ' '))
        rest.remove_suffix(1);
    return rest;
}

} // namespace

RequestHeadScanner::Verdict RequestHeadScanner::feed(std::string_view bytes)
{
    for (const char byte : bytes) {
        if (m_verdict != Verdict::Incomplete)
            break;
        ++m_headBytes;
        if (m_lineBytes < keptLineBytes)
            m_line[m_lineBytes] = byte;
        ++m_lineBytes;
        if (byte == '\n')
            endLine();
        if (m_verdict == Verdict::Incomplete && m_headBytes > maxHeadBytes)
            m_verdict = Verdict::TooLarge;
    }
    return m_verdict;
}

void RequestHeadScanner::endLine()
{
    const std::string_view line(m_line, std::min(m_lineBytes, keptLineBytes));
    const bool blank = m_lineBytes == 2 && line == "\r\n";
    m_lineBytes = 0;
    // The first line is the request line; a blank one after it ends the head.
    if (m_lines++ > 0 && blank) {
        m_verdict = Verdict::Complete;
        return;
    }
    if (m_lines - 1 > maxHeaders) {
        m_verdict = Verdict::TooLarge;
        return;
    }
    if (valueOf(line, "transfer-encoding")) {
        m_verdict = Verdict::ChunkedBody;
        return;
    }
    if (const std::optional<std::string_view> length = valueOf(line, "content-length")) {
        std::size_t declared = 0;
        const auto [end, error] = std::from_chars(length->data(), length->data() + length->size(), declared);
        // An unreadable length is cpp-httplib's to refuse; one out of range is too long either way.
        if (error == std::errc::result_out_of_range || (error == std::errc() && declared > m_maxBodyBytes))
            m_verdict = Verdict::BodyOverTheLimit;
    }
}

} // namespace sonovela::server
