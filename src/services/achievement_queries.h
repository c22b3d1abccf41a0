#pragma once

#include "core/container.h"
#include "models/achievement.h"

#include <QList>

namespace sonovela {

// The whole catalogue; fetched whether or not someone is signed in.
extern const QueryProvider<QList<Achievement>> allAchievementsProvider;
// The signed-in user's unlocked achievements; empty, without a request, while signed out.
extern const QueryProvider<QList<Achievement>> unlockedAchievementsProvider;

} // namespace sonovela
