#include "services/collective_queries.h"

#include "services/collective_service.h"

namespace sonovela {

const QueryProvider<QList<Collective>> allCollectivesProvider{
    "allCollectivesProvider", [](QueryContext context) { return context.read(collectiveServiceProvider).getCollectives(); }};

const FamilyProvider<QList<CollectiveMember>, qint64> collectiveMembersProvider{
    "collectiveMembersProvider", [](QueryContext context, qint64 collectiveId) {
        return context.read(collectiveServiceProvider).getCollectiveMembers(collectiveId);
    }};

} // namespace sonovela
