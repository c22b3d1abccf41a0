#pragma once

#include <QObject>

#include <atomic>

class QQmlApplicationEngine;
class QQuickWindow;

namespace sonovela {

class AuthGate;

// For bench/startup: when SONOVELA_BENCH_LAUNCHED_AT_NS holds the launch time (nanoseconds since
// the epoch), prints the milliseconds from launch to the first frame that shows the first screen
// with content, then quits: the login screen when signed out ("first-login-frame-ms"), the
// session list with its rows when signed in ("first-content-frame-ms").
class StartupProbe : public QObject {
    Q_OBJECT
public:
    // Does nothing unless the variable is set.
    static void installIfRequested(QQmlApplicationEngine &engine);

private:
    enum Shown { Nothing, Login, Content };

    StartupProbe(qint64 launchedAtNs, AuthGate &gate, QQuickWindow &window);
    Shown shownNow() const;
    void report(Shown shown);

    qint64 m_launchedAtNs;
    AuthGate &m_gate;
    QQuickWindow &m_window;
    // Written by the UI thread before it hands a frame to the render thread, which reads them.
    std::atomic<Shown> m_shownInNextFrame = Nothing;
    std::atomic<Shown> m_shownInScene = Nothing;
    std::atomic<bool> m_reported = false;
};

} // namespace sonovela
