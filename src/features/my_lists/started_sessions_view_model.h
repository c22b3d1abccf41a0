#pragma once

#include "models/started_session.h"
#include "widgets/session_list_view_model.h"
#include "widgets/session_rows_model.h"

#include <QtQmlIntegration>

namespace sonovela {

// "Sesiones Empezadas": the sessions the listener has started, each resumed where it was left,
// with the whole list as playlist; listening from here still counts toward the vote.
class StartedSessionsViewModel : public sonovela::SessionListViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(sonovela::SessionRowsModel *rows READ rows CONSTANT)
public:
    using SessionListViewModel::SessionListViewModel;

    SessionRowsModel *rows() { return &m_rows; }

protected:
    void start() override;
    SessionListModel &rowModel() override { return m_rows; }

private:
    Subscription<QList<StartedSession>> m_sessions;
    SessionRowsModel m_rows;
};

} // namespace sonovela
