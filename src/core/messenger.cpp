#include "core/messenger.h"

namespace sonovela {

void Messenger::show(const QString &text, Kind kind, int durationMs)
{
    Q_EMIT messageRequested(text, kind, durationMs, false);
}

void Messenger::showProgress(const QString &text, int durationMs)
{
    Q_EMIT messageRequested(text, Kind::Default, durationMs, true);
}

} // namespace sonovela
