#pragma once

#include "models/anonymized_session.h"
#include "widgets/session_list_view_model.h"
#include "widgets/session_rows_model.h"

#include <QtQmlIntegration>

namespace sonovela {

// The Discover tab: the anonymous sessions offered for discovery, rows that follow the player,
// and the tap that plays a row.
class DiscoverViewModel : public sonovela::SessionListViewModel {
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
    Subscription<QList<AnonymizedSession>> m_sessions;
    SessionRowsModel m_rows;
};

} // namespace sonovela
