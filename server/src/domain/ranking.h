#pragma once

#include <string_view>

namespace sonovela::server {

// The TOP 10: sessions with at least 3 votes (one enthusiast is no ranking), best average first,
// then most votes, then the lowest id.
inline constexpr std::string_view topSessionsSql =
    "SELECT session_id, AVG(stars) AS average, COUNT(*) AS total FROM votes GROUP BY session_id "
    "HAVING COUNT(*) >= 3 ORDER BY average DESC, total DESC, session_id ASC LIMIT 10";

} // namespace sonovela::server
