#include "features/collectives/join_collective_view_model.h"

#include "core/core_providers.h"
#include "services/collective_queries.h"

using namespace Qt::StringLiterals;

namespace sonovela {

void JoinCollectiveViewModel::start()
{
    m_collectives = container().subscribe(allCollectivesProvider);
    m_collectives.connect(this, [this] { showCollectives(); });
    showCollectives();
}

void JoinCollectiveViewModel::showCollectives()
{
    const AsyncValue<QList<Collective>> &value = m_collectives.value();
    const ListStatus::Value status = ListStatus::of(value);
    if (value.hasData())
        m_rows.setCollectives(*value.value());
    else if (status == ListStatus::Error)
        m_rows.setCollectives({});
    const QString errorText = status == ListStatus::Error ? u"Error al cargar colectivos: "_s + value.errorText() : QString();
    m_reload.follow(container(), status, value.errorText());
    if (status == m_status && errorText == m_errorText)
        return;
    m_status = status;
    m_errorText = errorText;
    Q_EMIT listChanged();
}

void JoinCollectiveViewModel::retry()
{
    m_collectives.refetch();
}

void JoinCollectiveViewModel::openCreation()
{
    container().read(navigatorProvider).push(u"CreateCollectiveScreen"_s);
}

} // namespace sonovela
