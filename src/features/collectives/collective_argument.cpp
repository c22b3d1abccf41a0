#include "features/collectives/collective_argument.h"

using namespace Qt::StringLiterals;

namespace sonovela {

QVariantMap CollectiveArgument::toMap(const Collective &collective)
{
    return {{u"id"_s, collective.id()},
            {u"name"_s, collective.name()},
            {u"bio"_s, collective.bio().value_or(QString())},
            {u"imageUrl"_s, collective.imageUrl().value_or(QString())}};
}

CollectiveArgument CollectiveArgument::fromMap(const QVariantMap &map)
{
    // QML hands numbers over as doubles; ids are whole numbers well inside a double's range.
    return {map.value(u"id"_s).toLongLong(), map.value(u"name"_s).toString(), map.value(u"bio"_s).toString(),
            map.value(u"imageUrl"_s).toString()};
}

} // namespace sonovela
