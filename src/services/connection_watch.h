#pragma once

#include "core/container.h"
#include "core/scheduler.h"

#include <QObject>

namespace sonovela {

// Tells when a server that could not be reached is worth trying again: at once when the system
// reports the network back (QNetworkInformation, where a backend exists), and otherwise after
// growing pauses, 1 s doubling up to 60 s. The pauses always run: a server can be down while the
// network is up.
class ConnectionWatch : public QObject {
    Q_OBJECT
public:
    static constexpr Milliseconds firstPause = std::chrono::seconds(1);
    static constexpr Milliseconds longestPause = std::chrono::seconds(60);

    explicit ConnectionWatch(Scheduler &scheduler, QObject *parent = nullptr);

    // Starts watching from the first pause; while watching already, nothing changes.
    void watch();
    void stop();
    bool isWatching() const { return m_watching; }

Q_SIGNALS:
    void retryDue();

private:
    void armPause();
    void followTheNetwork();
    void onNetworkBack();

    Scheduler &m_scheduler;
    TimerPtr m_pause;
    Milliseconds m_nextPause = firstPause;
    bool m_watching = false;
    bool m_followsNetwork = false;
};

} // namespace sonovela
