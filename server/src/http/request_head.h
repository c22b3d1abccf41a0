#pragma once

#include <cstddef>
#include <string_view>

namespace sonovela::server {

// Follows a request head as its bytes arrive, the way cpp-httplib will read it (lines end with "\n",
// the head with a line that is exactly "\r\n"), and says as early as it can whether it may be served.
class RequestHeadScanner {
public:
    static constexpr int maxHeaders = 100;
    static constexpr std::size_t maxHeadBytes = 64 * 1024;

    enum class Verdict {
        Incomplete,
        Complete,
        TooLarge,        // 431: too many headers, or too many bytes in all
        ChunkedBody,     // 411: no client of this server sends one, and cpp-httplib reads it without a limit
        BodyOverTheLimit // 413: declared longer than the server accepts
    };

    explicit RequestHeadScanner(std::size_t maxBodyBytes) : m_maxBodyBytes(maxBodyBytes) {}

    // Reads on from where it stopped; once the verdict is not Incomplete, it stays.
    Verdict feed(std::string_view bytes);
    Verdict verdict() const { return m_verdict; }
    // Bytes of the head fed so far; on Complete, where the body begins in what was fed.
    std::size_t headBytes() const { return m_headBytes; }
    bool begun() const { return m_headBytes > 0; }

private:
    void endLine();

    const std::size_t m_maxBodyBytes;
    Verdict m_verdict = Verdict::Incomplete;
    std::size_t m_headBytes = 0;
    int m_lines = 0;
    // The start of the current line, enough to recognise the headers that matter here.
    static constexpr std::size_t keptLineBytes = 64;
    char m_line[keptLineBytes] = {};
    std::size_t m_lineBytes = 0;
};

} // namespace sonovela::server
