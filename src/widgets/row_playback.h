#pragma once

#include "core/container.h"
#include "services/audio/playable_item.h"

#include <QCoroTask>
#include <QPointer>

namespace sonovela {

// What a tap on a session row does, on every list screen: the player's current session pauses or
// resumes without being loaded again; any other row starts with `playlist` at `index`. A start that
// fails shows "Error al reproducir: " while `row` (the tapped row's owner) still exists.
QCoro::Task<void> handlePlayback(Container &container, PlayableItem item, int index, QList<PlayableItem> playlist,
                                 QPointer<const QObject> row);

} // namespace sonovela
