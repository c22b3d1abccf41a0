#pragma once

#include "core/container.h"
#include "core/scheduler.h"

#include <QCoroTask>
#include <QObject>

namespace sonovela {

// Ends the run the normal way: playback stops (so its position is saved on the server), the
// reports under way or waiting to be sent again get a bounded time to arrive (the rest are
// dropped), then readyToQuit tells the app to leave.
class OrderlyQuit : public QObject {
    Q_OBJECT
public:
    // How long the reports under way may take before the app leaves anyway.
    static constexpr Milliseconds reportsLimit{3000};

    explicit OrderlyQuit(Container &container);

    // A second call while one runs does nothing.
    void quit();
    bool isQuitting() const { return m_quitting; }

Q_SIGNALS:
    void readyToQuit();

private:
    QCoro::Task<void> run();
    bool reportsDone() const;
    void finish();

    Container &m_container;
    bool m_quitting = false;
    bool m_finished = false;
    TimerPtr m_reportsDeadline;
    QMetaObject::Connection m_settled;
    QMetaObject::Connection m_emptied;
};

extern const Provider<OrderlyQuit> orderlyQuitProvider;

} // namespace sonovela
