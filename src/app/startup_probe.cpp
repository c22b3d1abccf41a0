#include "app/startup_probe.h"

#include "app/auth_gate.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include <cstdio>

namespace sonovela {

void StartupProbe::installIfRequested(QQmlApplicationEngine &engine)
{
    bool valid = false;
    const qint64 launchedAtNs = qEnvironmentVariable("SONOVELA_BENCH_LAUNCHED_AT_NS").toLongLong(&valid);
    if (!valid || engine.rootObjects().isEmpty())
        return;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    auto *gate = window ? window->findChild<AuthGate *>() : nullptr;
    if (gate)
        new StartupProbe(launchedAtNs, *gate, window);
}

StartupProbe::StartupProbe(qint64 launchedAtNs, AuthGate &gate, QObject *parent)
    : QObject(parent), m_launchedAtNs(launchedAtNs)
{
    auto *window = static_cast<QQuickWindow *>(parent);
    const auto noteHome = [this, &gate] { m_loginShown = gate.home() == AuthGate::Home::Login; };
    connect(&gate, &AuthGate::homeChanged, this, noteHome);
    noteHome();
    // A frame shows the login screen when its scene was synchronised after the screen was built.
    connect(window, &QQuickWindow::afterSynchronizing, this, [this] {
        if (m_loginShown)
            m_loginInScene = true;
    }, Qt::DirectConnection);
    connect(window, &QQuickWindow::frameSwapped, this, [this] {
        if (m_loginInScene && !m_reported.exchange(true))
            report();
    }, Qt::DirectConnection);
}

void StartupProbe::report()
{
    const qint64 elapsedNs = QDateTime::currentMSecsSinceEpoch() * 1000000 - m_launchedAtNs;
    std::printf("first-login-frame-ms %.1f\n", double(elapsedNs) / 1e6);
    std::fflush(stdout);
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

} // namespace sonovela
