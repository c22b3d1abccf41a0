#pragma once

#include <string_view>

namespace sonovela::server {

// The TOP 10: voted sessions only, best average first, then most votes, then the oldest id.
inline constexpr std::string_view topSessionsSql =
    "SELECT session_id, AVG(stars) AS average, COUNT(*) AS total FROM votes GROUP BY session_id "
    "ORDER BY average DESC, total DESC, session_id ASC LIMIT 10";

} // namespace sonovela::server
