#pragma once

#include "widgets/detailed_session_list_view_model.h"

#include <QtQmlIntegration>

namespace sonovela {

// The TOP 10 tab: the best-rated sessions in the server's order, ranked #1, #2, ... Sessions
// played from here never count toward a vote; the player learns whether the DJ is VIP.
class Top10ViewModel : public sonovela::DetailedSessionListViewModel {
    Q_OBJECT
    QML_ELEMENT
public:
    using DetailedSessionListViewModel::DetailedSessionListViewModel;

protected:
    void start() override;
    DetailedSessionRow rowOf(const DetailedSession &session) const override;
};

} // namespace sonovela
