#pragma once

#include "services/audio/playable_item.h"

#include <QAbstractListModel>
#include <QMultiHash>
#include <QSet>
#include <QtQmlIntegration>

#include <optional>
#include <utility>

namespace sonovela {

struct PlayerStateDetails;

// What every session list has in common: rows keyed by session, each with the item handed to the
// player, and the player's current row (pause while it plays, a spinner while it loads). A player
// change signals only the rows whose look it changes. A new list replaces the old one by removing,
// moving and inserting rows, so views keep their delegates, what those hold (a chosen star count)
// and their scroll position. Subclasses add their rows' texts.
class SessionListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Rows come from a list screen's view-model.")
public:
    enum Role { SessionIdRole = Qt::UserRole + 1, TitleRole, IsCurrentRole, ShowsPauseRole, ShowsLoadingRole, FirstRowRole };
    Q_ENUM(Role)

    void followPlayer(const PlayerStateDetails &state);

    // The items in row order: the playlist a tap hands to the player.
    const QList<PlayableItem> &playlist() const { return m_playlist; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

protected:
    using QAbstractListModel::QAbstractListModel;

    virtual const PlayableItem &itemAt(int row) const = 0;
    // The subclass's roles, numbered from FirstRowRole.
    virtual QVariant rowData(int row, int role) const = 0;
    virtual QHash<int, QByteArray> rowRoleNames() const = 0;
    // Roles whose value follows the row's position (a rank): signalled for every row after a reorder.
    virtual QList<int> positionRoles() const { return {}; }

    // Replaces `rows`, the subclass's storage (each Row holds its `item`), by `incoming`.
    template<typename Row>
    void replaceRows(QList<Row> &rows, QList<Row> incoming);

private:
    static QString sessionIdOf(const PlayableItem &item);
    static bool hasDuplicates(const QStringList &ids);
    bool isCurrent(int row) const;
    void signalRowsOf(const std::optional<QString> &sessionId);
    void signalPositions();
    template<typename Row>
    void removeRowsNotIn(QList<Row> &rows, const QStringList &incomingIds);
    // True when rows were inserted or moved.
    template<typename Row>
    bool placeRows(QList<Row> &rows, QList<Row> &incoming, const QStringList &incomingIds);
    template<typename Row>
    void finishRows(const QList<Row> &rows);

    // Parallel to the subclass's rows at every step, so data() is right inside each change signal.
    QStringList m_sessionIds;
    QList<PlayableItem> m_playlist;
    QMultiHash<QString, int> m_rowsBySessionId;
    std::optional<QString> m_currentSessionId;
    bool m_isPlaying = false;
    bool m_isLoading = false;
};

template<typename Row>
void SessionListModel::replaceRows(QList<Row> &rows, QList<Row> incoming)
{
    QStringList incomingIds;
    incomingIds.reserve(incoming.size());
    for (const Row &row : incoming)
        incomingIds.append(sessionIdOf(row.item));
    // Nothing worth keeping, or rows that cannot be told apart: start afresh.
    if (rows.isEmpty() || incoming.isEmpty() || hasDuplicates(m_sessionIds) || hasDuplicates(incomingIds)) {
        beginResetModel();
        rows = std::move(incoming);
        m_sessionIds = std::move(incomingIds);
        endResetModel();
    } else {
        const qsizetype before = rows.size();
        removeRowsNotIn(rows, incomingIds);
        const bool removed = rows.size() != before;
        if (placeRows(rows, incoming, incomingIds) || removed)
            signalPositions();
    }
    finishRows(rows);
}

template<typename Row>
void SessionListModel::removeRowsNotIn(QList<Row> &rows, const QStringList &incomingIds)
{
    const QSet<QString> kept(incomingIds.cbegin(), incomingIds.cend());
    for (qsizetype last = rows.size() - 1; last >= 0; --last) {
        if (kept.contains(m_sessionIds[last]))
            continue;
        qsizetype first = last;
        while (first > 0 && !kept.contains(m_sessionIds[first - 1]))
            --first;
        beginRemoveRows({}, int(first), int(last));
        rows.remove(first, last - first + 1);
        m_sessionIds.remove(first, last - first + 1);
        endRemoveRows();
        last = first;
    }
}

// Every row left is in `incoming`; rows before `target` already match it.
template<typename Row>
bool SessionListModel::placeRows(QList<Row> &rows, QList<Row> &incoming, const QStringList &incomingIds)
{
    const QSet<QString> present(m_sessionIds.cbegin(), m_sessionIds.cend());
    bool reordered = false;
    for (qsizetype target = 0; target < incoming.size(); ++target) {
        if (!present.contains(incomingIds[target])) {
            qsizetype end = target + 1;
            while (end < incoming.size() && !present.contains(incomingIds[end]))
                ++end;
            beginInsertRows({}, int(target), int(end - 1));
            for (qsizetype row = target; row < end; ++row) {
                rows.insert(row, std::move(incoming[row]));
                m_sessionIds.insert(row, incomingIds[row]);
            }
            endInsertRows();
            target = end - 1;
            reordered = true;
            continue;
        }
        const qsizetype found = m_sessionIds.indexOf(incomingIds[target], target);
        if (found != target) {
            beginMoveRows({}, int(found), int(found), {}, int(target));
            rows.move(found, target);
            m_sessionIds.move(found, target);
            endMoveRows();
            reordered = true;
        }
        if (!(rows[target] == incoming[target])) {
            rows[target] = std::move(incoming[target]);
            const QModelIndex changed = index(int(target));
            Q_EMIT dataChanged(changed, changed);
        }
    }
    return reordered;
}

template<typename Row>
void SessionListModel::finishRows(const QList<Row> &rows)
{
    m_playlist.clear();
    m_playlist.reserve(rows.size());
    m_rowsBySessionId.clear();
    for (qsizetype row = 0; row < rows.size(); ++row) {
        m_playlist.append(rows[row].item);
        m_rowsBySessionId.insert(m_sessionIds[row], int(row));
    }
}

} // namespace sonovela
