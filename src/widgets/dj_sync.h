#pragma once

#include "core/container.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

namespace sonovela {

// How a screen tells a drive synchronisation, and when it has the DJ's own sessions fetched again.
struct DjSyncTelling {
    int startedDurationMs;
    QString requestedText;
    QString failurePrefix;
    // After a failure too; otherwise only after a success while the screen is still shown.
    bool refetchesEitherWay;
};

// Asks the server to synchronise the DJ's drive folder. The start is told at once, the outcome
// only while `screen` is still shown.
QCoro::Task<void> requestDjSync(Container &entries, QPointer<const QObject> screen, DjSyncTelling telling);

} // namespace sonovela
