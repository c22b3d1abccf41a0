#pragma once

#include "core/container.h"
#include "models/collective.h"
#include "models/collective_member.h"

#include <QList>

namespace sonovela {

// Every collective, for the join screen.
extern const QueryProvider<QList<Collective>> allCollectivesProvider;
// The members of one collective, keyed by its id.
extern const FamilyProvider<QList<CollectiveMember>, qint64> collectiveMembersProvider;

} // namespace sonovela
