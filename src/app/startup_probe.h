#pragma once

#include <QObject>

#include <atomic>

class QQmlApplicationEngine;

namespace sonovela {

class AuthGate;

// For bench/startup: when SONOVELA_BENCH_LAUNCHED_AT_NS holds the launch time (nanoseconds since
// the epoch), prints the milliseconds from launch to the first frame that shows the login screen,
// then quits.
class StartupProbe : public QObject {
    Q_OBJECT
public:
    // Does nothing unless the variable is set.
    static void installIfRequested(QQmlApplicationEngine &engine);

private:
    StartupProbe(qint64 launchedAtNs, AuthGate &gate, QObject *parent);
    void report();

    qint64 m_launchedAtNs;
    // Written by the UI thread; read by the render thread while the UI thread waits for it.
    std::atomic<bool> m_loginShown = false;
    std::atomic<bool> m_loginInScene = false;
    std::atomic<bool> m_reported = false;
};

} // namespace sonovela
