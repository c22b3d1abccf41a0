#include "widgets/session_rows_model.h"

#include "services/player/playable_item_extras.h"
#include "services/player/player_state.h"

namespace sonovela {

void SessionRowsModel::setRows(QList<SessionRow> rows)
{
    beginResetModel();
    m_playlist.clear();
    m_subtitles.clear();
    m_sessionIds.clear();
    m_rowsBySessionId.clear();
    m_playlist.reserve(rows.size());
    m_subtitles.reserve(rows.size());
    m_sessionIds.reserve(rows.size());
    for (SessionRow &row : rows) {
        const QString sessionId = extras::text(row.item, extras::appSessionId).value_or(QString());
        m_rowsBySessionId.insert(sessionId, int(m_playlist.size()));
        m_sessionIds.append(sessionId);
        m_subtitles.append(std::move(row.subtitle));
        m_playlist.append(std::move(row.item));
    }
    endResetModel();
}

void SessionRowsModel::followPlayer(const PlayerStateDetails &state)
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

void SessionRowsModel::signalRowsOf(const std::optional<QString> &sessionId)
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

bool SessionRowsModel::isCurrent(int row) const
{
    return m_currentSessionId && m_sessionIds[row] == *m_currentSessionId;
}

int SessionRowsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_playlist.size());
}

QVariant SessionRowsModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int row = index.row();
    switch (role) {
    case Qt::DisplayRole:
    case TitleRole:
        return m_playlist[row].title;
    case SubtitleRole:
        return m_subtitles[row];
    case IsCurrentRole:
        return isCurrent(row);
    case ShowsPauseRole:
        return isCurrent(row) && m_isPlaying;
    case ShowsLoadingRole:
        return isCurrent(row) && m_isLoading;
    default:
        return {};
    }
}

QHash<int, QByteArray> SessionRowsModel::roleNames() const
{
    return {{TitleRole, "title"},
            {SubtitleRole, "subtitle"},
            {IsCurrentRole, "isCurrent"},
            {ShowsPauseRole, "showsPause"},
            {ShowsLoadingRole, "showsLoading"}};
}

} // namespace sonovela
