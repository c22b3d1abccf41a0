// The near-limit window of bench/startup and bench/memory. With SONOVELA_BENCH_LAUNCHED_AT_NS set
// (the launch time, nanoseconds since the epoch) it prints the milliseconds from launch to its
// first swapped frame and quits; otherwise it stays open.
#include <QDateTime>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>

#include <cstdio>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(u"Material"_s);
    QQmlApplicationEngine engine;
    engine.load(QUrl(u"qrc:/NearLimit/NearLimitWindow.qml"_s));
    if (engine.rootObjects().isEmpty())
        return 1;

    bool timed = false;
    const qint64 launchedAtNs = qEnvironmentVariable("SONOVELA_BENCH_LAUNCHED_AT_NS").toLongLong(&timed);
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    if (timed && window) {
        // Read on the thread that swapped, as the app's probe does, so both are timed alike.
        QObject::connect(
            window, &QQuickWindow::frameSwapped, &app,
            [launchedAtNs] {
                const qint64 elapsedNs = QDateTime::currentMSecsSinceEpoch() * 1000000 - launchedAtNs;
                std::printf("first-frame-ms %.1f\n", double(elapsedNs) / 1e6);
                std::fflush(stdout);
                QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
            },
            Qt::ConnectionType(Qt::DirectConnection | Qt::SingleShotConnection));
    }
    return app.exec();
}
