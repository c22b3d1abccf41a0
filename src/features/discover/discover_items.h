#pragma once

#include "models/anonymized_session.h"
#include "widgets/session_rows_model.h"

namespace sonovela {

// A Discover row: the anonymous item (listening counts toward a vote, always from the start)
// and its genre line.
SessionRow discoverRow(const AnonymizedSession &session);

} // namespace sonovela
