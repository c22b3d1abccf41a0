#pragma once

#include "core/container.h"
#include "core/scheduler.h"
#include "core/view_model.h"

#include <QtQmlIntegration>

#include <optional>

namespace sonovela {

// When a page over another closed last. A second click of a double click on the closing page's
// title-bar action would otherwise land on the action now in its place (Editar Perfil's save
// icon sits where the profile's "Cerrar Sesión" appears).
class RecentPageClose {
public:
    static constexpr Milliseconds calm{500};

    explicit RecentPageClose(Scheduler &scheduler) : m_scheduler(scheduler) {}

    void notePageClosed() { m_closedAtMs = m_scheduler.nowMs(); }
    bool isCalm() const { return !m_closedAtMs || m_scheduler.nowMs() - *m_closedAtMs >= calm.count(); }

private:
    Scheduler &m_scheduler;
    std::optional<qint64> m_closedAtMs;
};

extern const Provider<RecentPageClose> recentPageCloseProvider;

// A title bar's actions take clicks only once the page above has been closed for a while.
class TitleBarGuard : public sonovela::ViewModel {
    Q_OBJECT
    QML_ELEMENT
public:
    using ViewModel::ViewModel;

    Q_INVOKABLE bool acceptsClick() const;

protected:
    void start() override {}
};

} // namespace sonovela
