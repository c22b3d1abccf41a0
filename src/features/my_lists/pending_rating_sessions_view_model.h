#pragma once

#include "models/anonymized_session.h"
#include "widgets/session_list_view_model.h"
#include "widgets/session_rows_model.h"

#include <QtQmlIntegration>

namespace sonovela {

// "Pendiente de Puntuar": the sessions awaiting the listener's vote. A row plays its session on
// its own (a playlist of that one item); each row carries the star rating of its session.
class PendingRatingSessionsViewModel : public sonovela::SessionListViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(sonovela::SessionRowsModel *rows READ rows CONSTANT)
public:
    using SessionListViewModel::SessionListViewModel;

    SessionRowsModel *rows() { return &m_rows; }

    void play(int row) override;

protected:
    void start() override;
    SessionListModel &rowModel() override { return m_rows; }

private:
    // The pending list's own row playback: the session alone, as a playlist of one at index 0.
    void handlePlayback(const PlayableItem &item);

    Subscription<QList<AnonymizedSession>> m_sessions;
    SessionRowsModel m_rows;
};

} // namespace sonovela
