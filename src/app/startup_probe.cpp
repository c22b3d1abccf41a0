#include "app/startup_probe.h"

#include "app/auth_gate.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace sonovela {

namespace {

// Items inside a Page are not QObject children of the window's content item: walk the visual tree.
QQuickItem *findVisibleItem(QQuickItem *root, const QString &objectName)
{
    if (!root->isVisible())
        return nullptr;
    if (root->objectName() == objectName)
        return root;
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = findVisibleItem(child, objectName))
            return found;
    }
    return nullptr;
}

} // namespace

void StartupProbe::installIfRequested(QQmlApplicationEngine &engine)
{
    bool valid = false;
    const qint64 launchedAtNs = qEnvironmentVariable("SONOVELA_BENCH_LAUNCHED_AT_NS").toLongLong(&valid);
    if (!valid || engine.rootObjects().isEmpty())
        return;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    auto *gate = window ? window->findChild<AuthGate *>() : nullptr;
    if (gate)
        new StartupProbe(launchedAtNs, *gate, *window);
}

StartupProbe::StartupProbe(qint64 launchedAtNs, AuthGate &gate, QQuickWindow &window)
    : QObject(&window), m_launchedAtNs(launchedAtNs), m_gate(gate), m_window(window)
{
    // Emitted on the UI thread just before the scene is handed over for the next frame.
    connect(&window, &QQuickWindow::afterAnimating, this, [this] { m_shownInNextFrame = shownNow(); });
    connect(
        &window, &QQuickWindow::afterSynchronizing, this, [this] { m_shownInScene = m_shownInNextFrame.load(); },
        Qt::DirectConnection);
    connect(
        &window, &QQuickWindow::frameSwapped, this,
        [this] {
            const Shown shown = m_shownInScene;
            if (shown != Nothing && !m_reported.exchange(true))
                report(shown);
        },
        Qt::DirectConnection);
}

StartupProbe::Shown StartupProbe::shownNow() const
{
    switch (m_gate.home()) {
    case AuthGate::Home::Login:
        return Login;
    case AuthGate::Home::Main: {
        const QQuickItem *list = findVisibleItem(m_window.contentItem(), u"sessionList"_s);
        return list && list->property("count").toInt() > 0 ? Content : Nothing;
    }
    case AuthGate::Home::Loading:
        break;
    }
    return Nothing;
}

void StartupProbe::report(Shown shown)
{
    const qint64 elapsedNs = QDateTime::currentMSecsSinceEpoch() * 1000000 - m_launchedAtNs;
    std::printf("%s %.1f\n", shown == Login ? "first-login-frame-ms" : "first-content-frame-ms", double(elapsedNs) / 1e6);
    std::fflush(stdout);
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

} // namespace sonovela
