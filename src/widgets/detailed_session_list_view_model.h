#pragma once

#include "models/detailed_session.h"
#include "widgets/detailed_session_rows_model.h"
#include "widgets/session_list_view_model.h"

#include <QtQmlIntegration>

namespace sonovela {

// A list screen of revealed sessions: the rows of their cards, the row playback, and the DJ's
// public profile opened from a card's avatar or its "Por: " line.
class DetailedSessionListViewModel : public sonovela::SessionListViewModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Each list screen has its own view-model.")
    Q_PROPERTY(sonovela::DetailedSessionRowsModel *rows READ rows CONSTANT)
public:
    DetailedSessionRowsModel *rows() { return &m_rows; }

    // Pushes DjProfileScreen with the row's "djId" and, when the session names the DJ, "djUsername".
    Q_INVOKABLE void openDjProfile(int row);
    // The row's DJ picture did not load: written to the debug log, the card shows the person icon.
    Q_INVOKABLE void reportPictureFailure(int row) const;

protected:
    using SessionListViewModel::SessionListViewModel;

    // Shows the sessions of `provider`, or the failure after `errorPrefix`.
    void watchSessions(const QueryProvider<QList<DetailedSession>> &provider, QString errorPrefix);
    // The row of one session; a list adds its own extras or lines here.
    virtual DetailedSessionRow rowOf(const DetailedSession &session) const { return detailedSessionRow(session); }
    // The session shown at `row`, or null when there is no such row.
    const DetailedSession *sessionAt(int row) const;

    SessionListModel &rowModel() override { return m_rows; }

private:
    Subscription<QList<DetailedSession>> m_sessions;
    DetailedSessionRowsModel m_rows;
};

} // namespace sonovela
