#pragma once

#include "services/audio/playable_item.h"

#include <QAbstractListModel>
#include <QMultiHash>
#include <QtQmlIntegration>

#include <optional>

namespace sonovela {

struct PlayerStateDetails;

// One row of a session list: the item handed to the player and the line under its title.
struct SessionRow {
    PlayableItem item;
    QString subtitle;
};

// The rows of a session list, following the player: the current row shows pause while it plays and
// a spinner while it loads. A player change signals only the rows whose look it changes, so views
// keep their delegates and scroll position; position events change nothing here.
class SessionRowsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Rows come from a list screen's view-model.")
public:
    enum Role { TitleRole = Qt::UserRole + 1, SubtitleRole, IsCurrentRole, ShowsPauseRole, ShowsLoadingRole };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    void setRows(QList<SessionRow> rows);
    void followPlayer(const PlayerStateDetails &state);

    // The items in row order: the playlist a tap hands to the player.
    const QList<PlayableItem> &playlist() const { return m_playlist; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    bool isCurrent(int row) const;
    void signalRowsOf(const std::optional<QString> &sessionId);

    QList<PlayableItem> m_playlist;
    QStringList m_subtitles;
    QStringList m_sessionIds;
    QMultiHash<QString, int> m_rowsBySessionId;
    std::optional<QString> m_currentSessionId;
    bool m_isPlaying = false;
    bool m_isLoading = false;
};

} // namespace sonovela
