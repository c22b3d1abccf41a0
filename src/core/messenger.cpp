#include "core/messenger.h"

namespace sonovela {

void Messenger::show(const QString &text, Kind kind, int durationMs)
{
    Q_EMIT messageRequested(text, kind, durationMs);
}

} // namespace sonovela
