#include "widgets/session_list_model.h"

#include "services/player/playable_item_extras.h"
#include "services/player/player_state.h"

namespace sonovela {

void SessionListModel::followPlayer(const PlayerStateDetails &state)
{
    const bool sameSession = state.currentSessionId == m_currentSessionId;
    if (sameSession && state.isPlaying == m_isPlaying && state.isLoading == m_isLoading)
        return;
    const std::optional<QString> previous = std::exchange(m_currentSessionId, state.currentSessionId);
    m_isPlaying = state.isPlaying;
    m_isLoading = state.isLoading;
    if (!sameSession)
        signalRowsOf(previous);
    signalRowsOf(m_currentSessionId);
}

void SessionListModel::signalRowsOf(const std::optional<QString> &sessionId)
{
    if (!sessionId)
        return;
    static const QList<int> roles{IsCurrentRole, ShowsPauseRole, ShowsLoadingRole};
    for (auto found = m_rowsBySessionId.constFind(*sessionId); found != m_rowsBySessionId.cend() && found.key() == *sessionId;
         ++found) {
        const QModelIndex changed = index(found.value());
        Q_EMIT dataChanged(changed, changed, roles);
    }
}

void SessionListModel::signalPositions()
{
    const QList<int> roles = positionRoles();
    if (!roles.isEmpty() && rowCount() > 0)
        Q_EMIT dataChanged(index(0), index(rowCount() - 1), roles);
}

QString SessionListModel::sessionIdOf(const PlayableItem &item)
{
    return extras::text(item, extras::appSessionId).value_or(QString());
}

bool SessionListModel::hasDuplicates(const QStringList &ids)
{
    return QSet<QString>(ids.cbegin(), ids.cend()).size() != ids.size();
}

bool SessionListModel::isCurrent(int row) const
{
    return m_currentSessionId && m_sessionIds[row] == *m_currentSessionId;
}

int SessionListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_sessionIds.size());
}

QVariant SessionListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int row = index.row();
    switch (role) {
    case Qt::DisplayRole:
    case TitleRole:
        return itemAt(row).title;
    case SessionIdRole:
        return m_sessionIds[row];
    case IsCurrentRole:
        return isCurrent(row);
    case ShowsPauseRole:
        return isCurrent(row) && m_isPlaying;
    case ShowsLoadingRole:
        return isCurrent(row) && m_isLoading;
    default:
        return role >= FirstRowRole ? rowData(row, role) : QVariant();
    }
}

QHash<int, QByteArray> SessionListModel::roleNames() const
{
    QHash<int, QByteArray> names = rowRoleNames();
    names.insert({{SessionIdRole, "sessionId"},
                  {TitleRole, "title"},
                  {IsCurrentRole, "isCurrent"},
                  {ShowsPauseRole, "showsPause"},
                  {ShowsLoadingRole, "showsLoading"}});
    return names;
}

} // namespace sonovela
