// The session lists at 10,000 rows, each on its real screen and view-model: Discover's anonymous rows,
// and the detailed-session cards of the discovered sessions and of the TOP 10. For each, the
// GUI-thread time to scroll one page and the cost of a player change. Prints median, 95th
// percentile and maximum. Arguments name the screens to measure (all three by default).
#include "app/qml_engine_setup.h"
#include "detailed_session_answer.h"
#include "fake_http_server.h"
#include "services/player/player_notifier.h"
#include "test_environment.h"

#include <QElapsedTimer>
#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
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
#include <ctime>

using namespace Qt::StringLiterals;
using namespace sonovela;
using namespace sonovela::testing;

namespace {

constexpr int sessionCount = 10000;
// The DJs of the detailed answer (detailed_session_answer.cpp), each with a picture.
constexpr int djCount = 97;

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

// The detailed answer with its DJs' pictures served by the fake server.
QByteArray detailedAnswer(const QUrl &serverUrl)
{
    return sonovela::bench::detailedSessionAnswer(sessionCount)
        .replace("https://cdn.sonovela.example", serverUrl.toString(QUrl::StripTrailingSlash).toUtf8());
}

QByteArray picture()
{
    QImage image(96, 96, QImage::Format_RGB32);
    image.fill(QColor(0x30, 0x80, 0xA0));
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    image.save(&png, "PNG");
    return png.data();
}

// A screen and what its list shows: the route it reads, the answer, and the first row's session.
struct Subject {
    QString screen;
    QString route;
    QString firstSessionId;
    QString firstDriveFileId;
};

const QList<Subject> subjects{
    {u"DiscoverScreen"_s, u"/sessions"_s, u"1"_s, u"drive-1"_s},
    {u"DiscoveredSessionsScreen"_s, u"/users/me/sessions/discovered"_s, u"10000"_s, u"1aB2cD3eF4gH5iJ6kL7mN8oP9q000000"_s},
    {u"Top10Screen"_s, u"/sessions/top10"_s, u"10000"_s, u"1aB2cD3eF4gH5iJ6kL7mN8oP9q000000"_s},
};

struct Figures {
    QList<double> samples;

    void print(const char *what) const
    {
        QList<double> sorted = samples;
        std::sort(sorted.begin(), sorted.end());
        const auto at = [&](double share) { return sorted[qsizetype(share * double(sorted.size() - 1))]; };
        std::printf("%-46s n=%4lld  median %7.3f ms  p95 %7.3f ms  max %7.3f ms\n", what, static_cast<long long>(sorted.size()),
                    at(0.5), at(0.95), sorted.last());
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

// CPU time of the calling thread: unlike the wall clock, other programs of a loaded machine do not
// lengthen it.
double threadCpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Runs the event loop until the window has produced one more frame. It sleeps between events: the
// platform paces frames with a timer (5 ms offscreen), and a loop that polled through that wait
// would add it to the thread's CPU time whatever the page cost.
void waitForFrame(QQuickWindow &window)
{
    bool swapped = false;
    const auto connection = QObject::connect(&window, &QQuickWindow::frameSwapped, [&] { swapped = true; });
    window.update();
    while (!swapped)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    QObject::disconnect(connection);
}

// Measures one screen in an environment of its own; false if it could not be shown.
bool measure(const Subject &subject)
{
    TestEnvironment env;
    if (subject.screen == u"DiscoverScreen"_s) {
        env.server.answer("GET", subject.route, 200, discoverAnswer());
    } else {
        env.server.answer("GET", subject.route, 200, detailedAnswer(env.server.baseUrl()));
        const QByteArray png = picture();
        for (int djId = 1; djId <= djCount; ++djId)
            env.server.enqueue("GET", u"/profiles/%1.jpg"_s.arg(djId), {.status = 200, .body = png, .contentType = "image/png"});
    }
    env.server.answer("GET", u"/sessions/stream_url/"_s + subject.firstDriveFileId, 200,
                      R"({"stream_url":"https://example.com/1.mp3"})");
    if (!env.startSignedIn())
        return false;

    QQmlEngine engine;
    prepareQmlEngine(engine, env.container);
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Sonovela\nAppWindow { " + subject.screen.toUtf8() + " { anchors.fill: parent } }",
                      QUrl(u"qrc:/bench.qml"_s));
    std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow *>(component.create()));
    if (!window) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return false;
    }
    window->show();
    QQuickItem *list = findItem(window->contentItem(), u"sessionList"_s);
    if (!QTest::qWaitFor([&] { return list->property("count").toInt() == sessionCount; }, 120000)) {
        std::fprintf(stderr, "%s shows %d rows\n", qPrintable(subject.screen), list->property("count").toInt());
        return false;
    }
    waitForFrame(*window);

    // Renders on this thread here (offscreen, basic loop): the time between beforeRendering and
    // afterRendering is painting, which a threaded render loop would do elsewhere.
    double renderStartMs = 0;
    double renderCpuStartMs = 0;
    double renderMs = 0;
    double renderCpuMs = 0;
    QElapsedTimer clock;
    clock.start();
    QObject::connect(
        window.get(), &QQuickWindow::beforeRendering, window.get(),
        [&] {
            renderStartMs = millisecondsSince(clock);
            renderCpuStartMs = threadCpuMilliseconds();
        },
        Qt::DirectConnection);
    QObject::connect(
        window.get(), &QQuickWindow::afterRendering, window.get(),
        [&] {
            renderMs += millisecondsSince(clock) - renderStartMs;
            renderCpuMs += threadCpuMilliseconds() - renderCpuStartMs;
        },
        Qt::DirectConnection);

    Figures pageWithFrame;
    Figures pageWithoutPainting;
    Figures pageCpuWithoutPainting;
    const auto scrollTo = [&](double y) {
        renderMs = 0;
        renderCpuMs = 0;
        const double startMs = millisecondsSince(clock);
        const double startCpuMs = threadCpuMilliseconds();
        list->setProperty("contentY", y);
        waitForFrame(*window);
        const double total = millisecondsSince(clock) - startMs;
        pageWithFrame.samples << total;
        pageWithoutPainting.samples << total - renderMs;
        pageCpuWithoutPainting.samples << threadCpuMilliseconds() - startCpuMs - renderCpuMs;
    };
    const double page = list->height();
    const double end = list->property("contentHeight").toDouble() - page;
    for (double y = page; y < end; y += page * 37) // 37 pages apart: every page is new to the view
        scrollTo(y);
    for (double y = 0; y < page * 400; y += page) // page after page, as a user scrolls
        scrollTo(y);

    // Player changes: the first row starts, then pauses and plays by the output's events.
    env.audio->setEchoesTransport(true);
    PlayerNotifier &player = env.container.read(playerProvider);
    await(player.playNewSession(
        0,
        PlayableItem{.id = subject.firstSessionId,
                     .title = u"Sesión"_s,
                     .artist = std::nullopt,
                     .duration = std::nullopt,
                     .artUri = std::nullopt,
                     .extras = {{u"app_session_id"_s, subject.firstSessionId}, {u"drive_file_id"_s, subject.firstDriveFileId}}},
        {}));
    list->setProperty("contentY", 0);
    waitForFrame(*window);
    Figures playerChange;
    Figures positionEvent;
    for (int round = 0; round < 500; ++round) {
        QElapsedTimer timer;
        timer.start();
        env.audio->emitState(round % 2 == 0 ? AudioPlayerState::Paused : AudioPlayerState::Playing);
        playerChange.samples << millisecondsSince(timer);
        timer.start();
        env.audio->emitPosition(Milliseconds(round * 250));
        positionEvent.samples << millisecondsSince(timer);
    }

    std::printf("%s, %d rows, window %dx%d, list %.0f px high\n", qPrintable(subject.screen), sessionCount, window->width(),
                window->height(), page);
    pageWithFrame.print("scroll one page, with its frame");
    pageWithoutPainting.print("scroll one page, without painting");
    pageCpuWithoutPainting.print("  the same, CPU time of the GUI thread");
    playerChange.print("player change (pause/play of a row)");
    positionEvent.print("position event");
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList chosen = app.arguments().mid(1);
    for (const Subject &subject : subjects) {
        if (!chosen.isEmpty() && !chosen.contains(subject.screen))
            continue;
        if (!measure(subject)) {
            std::fprintf(stderr, "%s: the list could not be shown\n", qPrintable(subject.screen));
            return 1;
        }
    }
    return 0;
}
