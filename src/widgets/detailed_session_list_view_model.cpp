#include "widgets/detailed_session_list_view_model.h"

#include "core/core_providers.h"
#include "core/logging_categories.h"

using namespace Qt::StringLiterals;

namespace sonovela {

void DetailedSessionListViewModel::watchSessions(const QueryProvider<QList<DetailedSession>> &provider, QString errorPrefix)
{
    watchList(provider, m_sessions, m_rows, std::move(errorPrefix),
              [this](const DetailedSession &session) { return rowOf(session); });
}

const DetailedSession *DetailedSessionListViewModel::sessionAt(int row) const
{
    // The rows are built from this value in its order; a failed fetch shows none, whatever data it keeps.
    const AsyncValue<QList<DetailedSession>> &value = m_sessions.value();
    if (row < 0 || row >= m_rows.rowCount() || !value.value() || row >= value.value()->size())
        return nullptr;
    return &value.value()->at(row);
}

void DetailedSessionListViewModel::openDjProfile(int row)
{
    if (row < 0 || row >= m_rows.rowCount())
        return;
    const DetailedSessionRow &shown = m_rows.row(row);
    QVariantMap arguments{{u"djId"_s, shown.djId}};
    if (shown.djUsername)
        arguments.insert(u"djUsername"_s, *shown.djUsername);
    container().read(navigatorProvider).push(u"DjProfileScreen"_s, arguments);
}

void DetailedSessionListViewModel::reportPictureFailure(int row) const
{
    if (row < 0 || row >= m_rows.rowCount())
        return;
    qCDebug(lcPictures).noquote() << u"Error cargando la foto del DJ: "_s
                                         + m_rows.row(row).item.artUri.value_or(QUrl()).toString();
}

} // namespace sonovela
