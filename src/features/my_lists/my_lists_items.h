#pragma once

#include "models/anonymized_session.h"
#include "models/started_session.h"
#include "widgets/session_rows_model.h"

namespace sonovela {

// A started row: the anonymous item resumes at the saved position and still counts toward the
// vote; under the title the genre line and "Progreso: " with the position.
SessionRow startedRow(const StartedSession &session);
// A pending row: the anonymous item resumes at the saved position and does not count toward the
// vote; under the title the genre, or "Género no especificado" when there is none.
SessionRow pendingRow(const AnonymizedSession &session);

} // namespace sonovela
