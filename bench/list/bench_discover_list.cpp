// The Discover list at 10,000 rows, on the real screen and view-model: the GUI-thread time to
// scroll one page, and the cost of a player change. Prints median, 95th percentile and maximum.
#include "app/qml_engine_setup.h"
#include "fake_http_server.h"
#include "services/player/player_notifier.h"
#include "test_environment.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;
using namespace sonovela;
using namespace sonovela::testing;

namespace {

constexpr int sessionCount = 10000;

QByteArray discoverAnswer()
{
    QJsonArray sessions;
    for (int id = 1; id <= sessionCount; ++id) {
        QJsonObject session{{u"id"_s, id},
                            {u"drive_file_id"_s, u"drive-%1"_s.arg(id)},
                            {u"placeholder_title"_s, u"Sesión anónima número %1"_s.arg(id)}};
        if (id % 5 != 0)
            session.insert(u"genre"_s, u"Techno / Minimal"_s);
        sessions.append(session);
    }
    return QJsonDocument(sessions).toJson(QJsonDocument::Compact);
}

struct Figures {
    QList<double> samples;

    void print(const char *what) const
    {
        QList<double> sorted = samples;
        std::sort(sorted.begin(), sorted.end());
        const auto at = [&](double share) { return sorted[qsizetype(share * double(sorted.size() - 1))]; };
        std::printf("%-46s n=%4lld  median %7.3f ms  p95 %7.3f ms  max %7.3f ms\n", what,
                    static_cast<long long>(sorted.size()), at(0.5), at(0.95), sorted.last());
    }
};

// Items made inside a Page are not QObject children of the window's content item.
QQuickItem *findItem(QQuickItem *root, const QString &objectName)
{
    if (root->objectName() == objectName)
        return root;
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = findItem(child, objectName))
            return found;
    }
    return nullptr;
}

double millisecondsSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// Runs the event loop until the window has produced one more frame.
void waitForFrame(QQuickWindow &window)
{
    bool swapped = false;
    const auto connection = QObject::connect(&window, &QQuickWindow::frameSwapped, [&] { swapped = true; });
    window.update();
    while (!swapped)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QObject::disconnect(connection);
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    TestEnvironment env;
    env.server.answer("GET", u"/sessions"_s, 200, discoverAnswer());
    env.server.answer("GET", u"/sessions/stream_url/drive-1"_s, 200, R"({"stream_url":"https://example.com/1.mp3"})");
    if (!env.startSignedIn())
        return 1;

    QQmlEngine engine;
    prepareQmlEngine(engine, env.container);
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Sonovela\nAppWindow { DiscoverScreen { anchors.fill: parent } }",
                      QUrl(u"qrc:/bench.qml"_s));
    std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow *>(component.create()));
    if (!window) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    window->show();
    QQuickItem *list = findItem(window->contentItem(), u"sessionList"_s);
    if (!QTest::qWaitFor([&] { return list->property("count").toInt() == sessionCount; }, 30000))
        return 1;
    waitForFrame(*window);

    // Renders on this thread here (offscreen, basic loop): the time between beforeRendering and
    // afterRendering is painting, which a threaded render loop would do elsewhere.
    QElapsedTimer renderTimer;
    double renderMs = 0;
    QObject::connect(window.get(), &QQuickWindow::beforeRendering, window.get(), [&] { renderTimer.start(); }, Qt::DirectConnection);
    QObject::connect(window.get(), &QQuickWindow::afterRendering, window.get(), [&] { renderMs += millisecondsSince(renderTimer); },
                     Qt::DirectConnection);

    Figures pageWithFrame;
    Figures pageWithoutPainting;
    const double page = list->height();
    const double end = list->property("contentHeight").toDouble() - page;
    for (double y = page; y < end; y += page * 37) { // 37 pages apart: every page is new to the view
        renderMs = 0;
        QElapsedTimer timer;
        timer.start();
        list->setProperty("contentY", y);
        waitForFrame(*window);
        const double total = millisecondsSince(timer);
        pageWithFrame.samples << total;
        pageWithoutPainting.samples << total - renderMs;
    }
    for (double y = 0; y < page * 400; y += page) { // page after page, as a user scrolls
        renderMs = 0;
        QElapsedTimer timer;
        timer.start();
        list->setProperty("contentY", y);
        waitForFrame(*window);
        const double total = millisecondsSince(timer);
        pageWithFrame.samples << total;
        pageWithoutPainting.samples << total - renderMs;
    }

    // Player changes: the first row starts, then pauses and plays by the output's events.
    env.audio->setEchoesTransport(true);
    PlayerNotifier &player = env.container.read(playerProvider);
    await(player.playNewSession(0, PlayableItem{.id = u"1"_s,
                                                .title = u"Sesión"_s,
                                                .artist = std::nullopt,
                                                .duration = std::nullopt,
                                                .artUri = std::nullopt,
                                                .extras = {{u"app_session_id"_s, u"1"_s},
                                                           {u"drive_file_id"_s, u"drive-1"_s}}},
                                {}));
    list->setProperty("contentY", 0);
    waitForFrame(*window);
    Figures playerChange;
    Figures positionEvent;
    for (int round = 0; round < 500; ++round) {
        QElapsedTimer timer;
        timer.start();
        env.audio->emitState(round % 2 == 0 ? AudioPlayerState::paused : AudioPlayerState::playing);
        playerChange.samples << millisecondsSince(timer);
        timer.start();
        env.audio->emitPosition(Milliseconds(round * 250));
        positionEvent.samples << millisecondsSince(timer);
    }

    std::printf("Discover list, %d rows, window %dx%d, list %.0f px high\n", sessionCount, window->width(),
                window->height(), page);
    pageWithFrame.print("scroll one page, with its frame");
    pageWithoutPainting.print("scroll one page, without painting");
    playerChange.print("player change (pause/play of a row)");
    positionEvent.print("position event");
    return 0;
}
