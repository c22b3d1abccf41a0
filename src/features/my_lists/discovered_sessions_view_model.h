#pragma once

#include "widgets/detailed_session_list_view_model.h"

#include <QtQmlIntegration>

namespace sonovela {

// "Sesiones Descubiertas": the sessions the listener has voted, with their DJ, average and the
// listener's own vote. Listening from here no longer counts toward a vote.
class DiscoveredSessionsViewModel : public sonovela::DetailedSessionListViewModel {
    Q_OBJECT
    QML_ELEMENT
public:
    using DetailedSessionListViewModel::DetailedSessionListViewModel;

protected:
    void start() override;
};

} // namespace sonovela
