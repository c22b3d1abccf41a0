#include "services/connection_watch.h"

#include <QNetworkInformation>

namespace sonovela {

ConnectionWatch::ConnectionWatch(Scheduler &scheduler, QObject *parent) : QObject(parent), m_scheduler(scheduler) {}

void ConnectionWatch::watch()
{
    if (m_watching)
        return;
    m_watching = true;
    followTheNetwork();
    m_nextPause = firstPause;
    armPause();
}

void ConnectionWatch::stop()
{
    m_watching = false;
    m_pause.reset();
}

void ConnectionWatch::armPause()
{
    m_pause = m_scheduler.singleShot(m_nextPause, [this] {
        m_nextPause = std::min(m_nextPause * 2, longestPause);
        armPause();
        Q_EMIT retryDue();
    });
}

void ConnectionWatch::followTheNetwork()
{
    if (m_followsNetwork)
        return;
    m_followsNetwork = true;
    // Loaded once per process, with the first failure rather than at start: its plugins and their
    // D-Bus calls are not worth a start that never loses the server. Without a backend only the
    // pauses tell.
    if (QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {
        connect(QNetworkInformation::instance(), &QNetworkInformation::reachabilityChanged, this,
                [this](QNetworkInformation::Reachability reachability) {
                    if (reachability == QNetworkInformation::Reachability::Online)
                        onNetworkBack();
                });
    }
}

void ConnectionWatch::onNetworkBack()
{
    if (!m_watching)
        return;
    m_nextPause = firstPause;
    armPause();
    Q_EMIT retryDue();
}

} // namespace sonovela
