#include "core/core_providers.h"
#include "fake_notifications.h"
#include "listening_fixtures.h"
#include "models/detailed_session.h"
#include "models/json_parser.h"
#include "services/auth_notifier.h"
#include "services/desktop/desktop_window.h"
#include "services/desktop/mpris_service.h"
#include "services/desktop/orderly_quit.h"
#include "services/desktop/single_instance.h"
#include "services/desktop/vote_notifier.h"
#include "services/player/player_notifier.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace sonovela;
using namespace sonovela::testing;

namespace {

const auto mprisName = u"org.mpris.MediaPlayer2.sonovela"_s;
const auto mprisPath = u"/org/mpris/MediaPlayer2"_s;
const auto rootInterface = u"org.mpris.MediaPlayer2"_s;
const auto playerInterface = u"org.mpris.MediaPlayer2.Player"_s;
const auto propertiesInterface = u"org.freedesktop.DBus.Properties"_s;

// A map inside a D-Bus variant arrives still marshalled.
QVariantMap asMap(const QVariant &value)
{
    if (value.canConvert<QDBusArgument>())
        return qdbus_cast<QVariantMap>(value.value<QDBusArgument>());
    return value.toMap();
}

} // namespace

// What a media-control client on the bus hears: PropertiesChanged and Seeked.
class BusListener : public QObject {
    Q_OBJECT
public:
    QList<QVariantMap> changes;
    QList<qlonglong> seeks;

    // The announced values of one property, in order.
    QVariantList valuesOf(const QString &property) const
    {
        QVariantList values;
        for (const QVariantMap &change : changes) {
            if (change.contains(property))
                values << change.value(property);
        }
        return values;
    }

public Q_SLOTS:
    void propertiesChanged(const QString &interface, const QVariantMap &changed, const QStringList &)
    {
        if (interface == playerInterface)
            changes << changed;
    }
    void seeked(qlonglong position) { seeks << position; }
};

class TestDesktopSessionBus : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<MprisService> mpris;
    std::unique_ptr<BusListener> listener;
    QDBusConnection client{QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"media-control-client"_s)};

    PlayerNotifier &player() { return env->container.read(playerProvider); }
    DesktopWindow &window() { return env->container.read(desktopWindowProvider); }

    // Calls over the bus while this thread keeps serving the app's side of it.
    QDBusMessage call(const QString &interface, const QString &method, const QVariantList &arguments = {})
    {
        QDBusMessage message = QDBusMessage::createMethodCall(mprisName, mprisPath, interface, method);
        message.setArguments(arguments);
        QDBusPendingCall pending = client.asyncCall(message);
        if (!QTest::qWaitFor([&pending] { return pending.isFinished(); }, 5000))
            qWarning("No answer to %s", qPrintable(method));
        return pending.reply();
    }

    QVariant get(const QString &interface, const QString &property)
    {
        const QDBusMessage reply = call(propertiesInterface, u"Get"_s, {interface, property});
        return reply.arguments().isEmpty() ? QVariant() : reply.arguments().constFirst().value<QDBusVariant>().variant();
    }

    QDBusMessage set(const QString &property, const QVariant &value)
    {
        return call(propertiesInterface, u"Set"_s, {playerInterface, property, QVariant::fromValue(QDBusVariant(value))});
    }

    QVariantMap metadata() { return asMap(get(playerInterface, u"Metadata"_s)); }

    std::unique_ptr<VoteNotifier> startVoteNotifier()
    {
        return std::make_unique<VoteNotifier>(env->container, QDBusConnection::sessionBus());
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(client.isConnected(), "no session bus: run the test through run-with-session-bus.sh");
        QVERIFY(QDBusConnection::sessionBus().isConnected());
    }

    void init()
    {
        env = std::make_unique<TestEnvironment>();
        env->requestTimeout = 24h; // the tests move the clock by twenty minutes of listening
        QVERIFY(env->startSignedIn());
        mpris = std::make_unique<MprisService>(env->container);
        QVERIFY(mpris->publishOn(QDBusConnection::sessionBus()));
        listener = std::make_unique<BusListener>();
        QVERIFY(client.connect(mprisName, mprisPath, propertiesInterface, u"PropertiesChanged"_s, listener.get(),
                               SLOT(propertiesChanged(QString, QVariantMap, QStringList))));
        QVERIFY(client.connect(mprisName, mprisPath, playerInterface, u"Seeked"_s, listener.get(), SLOT(seeked(qlonglong))));
    }

    void cleanup()
    {
        client.disconnect(mprisName, mprisPath, propertiesInterface, u"PropertiesChanged"_s, listener.get(),
                          SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
        client.disconnect(mprisName, mprisPath, playerInterface, u"Seeked"_s, listener.get(), SLOT(seeked(qlonglong)));
        listener.reset();
        mpris.reset();
        env.reset();
    }

    // --- Media controls ---

    void identifiesItselfAndStartsStopped()
    {
        QCOMPARE(get(rootInterface, u"Identity"_s).toString(), u"Sonovela"_s);
        QCOMPARE(get(rootInterface, u"DesktopEntry"_s).toString(), u"app.sonovela.Sonovela"_s);
        QCOMPARE(get(rootInterface, u"CanRaise"_s).toBool(), true);
        QCOMPARE(get(rootInterface, u"CanQuit"_s).toBool(), true);
        QCOMPARE(get(rootInterface, u"HasTrackList"_s).toBool(), false);
        QCOMPARE(get(playerInterface, u"PlaybackStatus"_s).toString(), u"Stopped"_s);
        QCOMPARE(get(playerInterface, u"CanControl"_s).toBool(), true);
        QCOMPARE(get(playerInterface, u"CanPlay"_s).toBool(), false);
        QCOMPARE(get(playerInterface, u"Rate"_s).toDouble(), 1.0);
        QCOMPARE(get(playerInterface, u"Shuffle"_s).toBool(), false);
        QCOMPARE(get(playerInterface, u"LoopStatus"_s).toString(), u"Playlist"_s);
        QVERIFY(metadata().isEmpty());
    }

    void anAnonymousSessionShowsNothingUntilTheVoteRevealsIt()
    {
        QVERIFY(startPlaying(*env, {anonymousItem(1), anonymousItem(2)}, 0));
        QTRY_VERIFY(listener->valuesOf(u"PlaybackStatus"_s).contains(u"Playing"_s));
        QVariantMap shown = metadata();
        QCOMPARE(shown.value(u"xesam:title"_s).toString(), u"Sesión 1"_s);
        QCOMPARE(shown.value(u"xesam:artist"_s).toStringList(), QStringList{u"Sesión Anónima"_s});
        QCOMPARE(shown.value(u"mpris:trackid"_s).value<QDBusObjectPath>().path(), u"/app/sonovela/session/1"_s);
        QVERIFY(!shown.contains(u"mpris:artUrl"_s));
        QCOMPARE(get(playerInterface, u"CanGoNext"_s).toBool(), true);
        QCOMPARE(get(playerInterface, u"CanGoPrevious"_s).toBool(), false);

        listenFor(*env, 1200);
        QVERIFY(player().state().votableSessionId);
        const QByteArray details = detailsJson(1, u"Amanecer en Ibiza"_s, u"dj_alba"_s, u"https://cdn.example.com/alba.jpg"_s,
                                               false);
        await(player().discoverCurrentSession(DetailedSession::fromJson(parseJson(details).value.toObject())));
        QTRY_VERIFY(!listener->valuesOf(u"Metadata"_s).isEmpty()
                    && asMap(listener->valuesOf(u"Metadata"_s).last()).value(u"xesam:title"_s) == u"Amanecer en Ibiza"_s);
        // Every announcement before the reveal kept to the placeholder.
        const QVariantList announced = listener->valuesOf(u"Metadata"_s);
        for (qsizetype i = 0; i + 1 < announced.size(); ++i)
            QCOMPARE(asMap(announced[i]).value(u"xesam:title"_s).toString(), u"Sesión 1"_s);
        shown = metadata();
        QCOMPARE(shown.value(u"xesam:artist"_s).toStringList(), QStringList{u"dj_alba"_s});
        QCOMPARE(shown.value(u"mpris:artUrl"_s).toString(), u"https://cdn.example.com/alba.jpg"_s);
    }

    void transportCommandsActOnThePlayer()
    {
        const QList<PlayableItem> playlist{revealedItem(1, u"dj_a"_s), revealedItem(2, u"dj_b"_s), revealedItem(3, u"dj_c"_s)};
        QVERIFY(startPlaying(*env, playlist, 0));
        env->audio->emitDuration(60s);
        env->audio->emitPosition(10s);
        QCOMPARE(get(playerInterface, u"Position"_s).toLongLong(), 10000000LL);
        QCOMPARE(metadata().value(u"mpris:length"_s).toLongLong(), 60000000LL);
        QCOMPARE(get(playerInterface, u"CanSeek"_s).toBool(), true);

        call(playerInterface, u"PlayPause"_s);
        QTRY_VERIFY(!player().state().isPlaying);
        QTRY_VERIFY(listener->valuesOf(u"PlaybackStatus"_s).contains(u"Paused"_s));
        call(playerInterface, u"PlayPause"_s);
        QTRY_VERIFY(player().state().isPlaying);

        call(playerInterface, u"Seek"_s, {qlonglong(30000000)});
        QTRY_COMPARE(env->audio->seeks(), QList<Milliseconds>{40s});
        QTRY_COMPARE(listener->seeks, QList<qlonglong>{40000000});

        // A position for a session that is no longer current is dropped; the next call shows it was.
        call(playerInterface, u"SetPosition"_s,
             {QVariant::fromValue(QDBusObjectPath(u"/app/sonovela/session/9"_s)), qlonglong(5000000)});
        call(playerInterface, u"SetPosition"_s,
             {QVariant::fromValue(QDBusObjectPath(u"/app/sonovela/session/1"_s)), qlonglong(20000000)});
        QTRY_COMPARE(env->audio->seeks(), (QList<Milliseconds>{40s, 20s}));
        QTRY_COMPARE(listener->seeks, (QList<qlonglong>{40000000, 20000000}));

        // Past the end is a Next.
        env->audio->emitPosition(50s);
        call(playerInterface, u"Seek"_s, {qlonglong(30000000)});
        QTRY_COMPARE(player().state().currentIndex, 1);
        QTRY_VERIFY(player().state().isPlaying);
        QCOMPARE(env->audio->seeks().size(), 2);

        call(playerInterface, u"Next"_s);
        QTRY_COMPARE(player().state().currentIndex, 2);
        QTRY_VERIFY(player().state().isPlaying);
        QCOMPARE(get(playerInterface, u"CanGoNext"_s).toBool(), false);
        call(playerInterface, u"Previous"_s);
        QTRY_COMPARE(player().state().currentIndex, 1);
        QTRY_VERIFY(player().state().isPlaying);

        call(playerInterface, u"Stop"_s);
        QTRY_COMPARE(get(playerInterface, u"PlaybackStatus"_s).toString(), u"Stopped"_s);
    }

    void aDiscoverSessionCannotGoBackFromTheBus()
    {
        QVERIFY(startPlaying(*env, {anonymousItem(1), anonymousItem(2)}, 1));
        call(playerInterface, u"Previous"_s);
        // Next is the sentinel: it acts, so Previous had its turn and did nothing.
        call(playerInterface, u"Next"_s);
        QTRY_VERIFY(!player().state().currentSessionId); // the last anonymous one: a skip stops
        QCOMPARE(env->audio->sources().size(), 1);
    }

    void settingsFromTheBusAreClampedAndAnnounced()
    {
        QVERIFY(startPlaying(*env, {revealedItem(1, u"dj"_s)}, 0));
        QCOMPARE(set(u"Volume"_s, 0.25).type(), QDBusMessage::ReplyMessage);
        QTRY_COMPARE(env->audio->volumes(), QList<double>{0.25});
        QTRY_COMPARE(listener->valuesOf(u"Volume"_s), QVariantList{0.25});
        QCOMPARE(get(playerInterface, u"Volume"_s).toDouble(), 0.25);
        set(u"Volume"_s, 1.5);
        QTRY_COMPARE(env->audio->volumes(), (QList<double>{0.25, 1.0}));
        set(u"Volume"_s, -2.0);
        QTRY_COMPARE(env->audio->volumes(), (QList<double>{0.25, 1.0, 0.0}));

        set(u"LoopStatus"_s, u"None"_s);
        QTRY_COMPARE(player().state().loopMode, LoopModeSetting::off);
        QTRY_VERIFY(listener->valuesOf(u"LoopStatus"_s).contains(u"None"_s));
        set(u"LoopStatus"_s, u"Track"_s); // no such mode here
        QCOMPARE(get(playerInterface, u"LoopStatus"_s).toString(), u"None"_s);
        set(u"LoopStatus"_s, u"Playlist"_s);
        QTRY_COMPARE(player().state().loopMode, LoopModeSetting::sequential);
    }

    void openingAnAddressIsRefused()
    {
        const QDBusMessage reply = call(playerInterface, u"OpenUri"_s, {u"https://example.com/set.mp3"_s});
        QCOMPARE(reply.type(), QDBusMessage::ErrorMessage);
        QCOMPARE(reply.errorName(), u"org.freedesktop.DBus.Error.NotSupported"_s);
    }

    void signingOutLeavesNothingOnTheBus()
    {
        QVERIFY(startPlaying(*env, {anonymousItem(1)}, 0));
        QTRY_VERIFY(listener->valuesOf(u"PlaybackStatus"_s).contains(u"Playing"_s));
        await(env->container.read(authStateProvider).logout());
        QTRY_COMPARE(listener->valuesOf(u"PlaybackStatus"_s).last().toString(), u"Stopped"_s);
        QTRY_VERIFY(asMap(listener->valuesOf(u"Metadata"_s).last()).isEmpty());
        QVERIFY(metadata().isEmpty());
    }

    void raiseAndQuitReachTheApp()
    {
        QVERIFY(startPlaying(*env, {anonymousItem(1)}, 0));
        env->audio->emitPosition(61s);
        QSignalSpy raised(&window(), &DesktopWindow::raiseRequested);
        QSignalSpy ready(&env->container.read(orderlyQuitProvider), &OrderlyQuit::readyToQuit);
        call(rootInterface, u"Raise"_s);
        QTRY_COMPARE(raised.size(), 1);
        call(rootInterface, u"Quit"_s);
        QTRY_COMPARE(ready.size(), 1);
        const auto saves = env->server.requestsTo("POST", u"/users/me/sessions/1/progress"_s);
        QCOMPARE(saves.size(), 1);
        QCOMPARE(saves.first().body, QByteArray(R"({"progress_ms":61000})"));
        QVERIFY(!player().state().currentSessionId);
    }

    void aSecondCopyStaysOffTheBus()
    {
        MprisService second(env->container);
        QDBusConnection otherBus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"second-copy"_s);
        QVERIFY(!second.publishOn(otherBus));
        QCOMPARE(client.interface()->serviceOwner(mprisName).value(), QDBusConnection::sessionBus().baseService());
        QVERIFY(!otherBus.objectRegisteredAt(mprisPath));
        QDBusConnection::disconnectFromBus(u"second-copy"_s);
    }

    // --- One running copy ---

    void aSecondStartActivatesTheFirstAndLeaves()
    {
        const QString app = qEnvironmentVariable("SONOVELA_APP");
        QVERIFY2(!app.isEmpty(), "SONOVELA_APP names the app to start");
        SingleInstance first(window());
        QCOMPARE(first.claim(QDBusConnection::sessionBus()), SingleInstance::Outcome::First);
        QSignalSpy raised(&window(), &DesktopWindow::raiseRequested);

        QProcess second;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        environment.insert(u"SONOVELA_API_BASE_URL"_s, env->server.baseUrl().toString());
        second.setProcessEnvironment(environment);
        second.start(app, {});
        QVERIFY(second.waitForStarted());
        // This thread answers the second copy's call, so it waits on the event loop.
        QTRY_COMPARE_WITH_TIMEOUT(second.state(), QProcess::NotRunning, 20000);
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(raised.size(), 1);
        // It built no window: the demo server was never asked for anything.
        QCOMPARE(env->server.requestsTo("GET", u"/profile/me"_s).size(), 1);
    }

    void theAppLeavesWhenTheBusAsksItToQuit()
    {
        const QString app = qEnvironmentVariable("SONOVELA_APP");
        QVERIFY2(!app.isEmpty(), "SONOVELA_APP names the app to start");
        mpris.reset(); // the app under test takes the name
        QProcess running;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        environment.insert(u"SONOVELA_API_BASE_URL"_s, env->server.baseUrl().toString());
        running.setProcessEnvironment(environment);
        running.start(app, {});
        QVERIFY(running.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(client.interface()->isServiceRegistered(mprisName).value(), 20000);
        QCOMPARE(get(rootInterface, u"Identity"_s).toString(), u"Sonovela"_s);
        call(rootInterface, u"Quit"_s);
        QTRY_COMPARE_WITH_TIMEOUT(running.state(), QProcess::NotRunning, 20000);
        QCOMPARE(running.exitStatus(), QProcess::NormalExit);
        QCOMPARE(running.exitCode(), 0);
    }

    // --- The vote notification ---

    void oneNotificationPerSessionThatBecomesVotableInTheBackground()
    {
        FakeNotifications notifications;
        QVERIFY(notifications.start());
        const auto notifier = startVoteNotifier();
        window().setActive(false);

        QVERIFY(startPlaying(*env, {anonymousItem(1), anonymousItem(2)}, 0));
        listenFor(*env, 1200);
        QTRY_COMPARE(notifications.shown.size(), 1);
        const FakeNotifications::Shown &shown = notifications.shown.first();
        QCOMPARE(shown.summary, u"Ya puedes puntuar esta sesión"_s);
        QCOMPARE(shown.body, u"Sesión 1"_s);
        QCOMPARE(shown.appName, u"Sonovela"_s);
        QCOMPARE(shown.appIcon, u"app.sonovela.Sonovela"_s);
        QVERIFY(shown.actions.contains(u"default"_s));
        QCOMPARE(shown.hints.value(u"desktop-entry"_s).toString(), u"app.sonovela.Sonovela"_s);

        // The same session votable again tells nothing new; the next session is the sentinel.
        QVERIFY(startPlaying(*env, {anonymousItem(1), anonymousItem(2)}, 0));
        listenFor(*env, 1200);
        QVERIFY(player().state().votableSessionId == u"1"_s);
        QVERIFY(startPlaying(*env, {anonymousItem(1), anonymousItem(2)}, 1));
        listenFor(*env, 1200);
        QTRY_COMPARE(notifications.shown.size(), 2);
        QCOMPARE(notifications.shown.last().body, u"Sesión 2"_s);
    }

    void noNotificationWhileTheWindowIsActive()
    {
        FakeNotifications notifications;
        QVERIFY(notifications.start());
        const auto notifier = startVoteNotifier();

        window().setActive(true);
        QVERIFY(startPlaying(*env, {anonymousItem(1), anonymousItem(2)}, 0));
        listenFor(*env, 1200);
        QVERIFY(player().state().votableSessionId == u"1"_s);
        window().setActive(false);
        QVERIFY(startPlaying(*env, {anonymousItem(1), anonymousItem(2)}, 1));
        listenFor(*env, 1200);
        QTRY_COMPARE(notifications.shown.size(), 1);
        QCOMPARE(notifications.shown.first().body, u"Sesión 2"_s);
    }

    void theNotificationsActionOpensTheFullPlayer()
    {
        FakeNotifications notifications;
        QVERIFY(notifications.start());
        const auto notifier = startVoteNotifier();
        QVERIFY(startPlaying(*env, {anonymousItem(1)}, 0));
        listenFor(*env, 1200);
        QTRY_COMPARE(notifications.shown.size(), 1);

        QSignalSpy raised(&window(), &DesktopWindow::raiseRequested);
        QSignalSpy pushes(&env->container.read(navigatorProvider), &Navigator::pushRequested);
        // Another application's notification, then ours: only ours acts.
        notifications.invokeAction(notifications.shown.first().id + 100, u"default"_s);
        notifications.invokeAction(notifications.shown.first().id, u"default"_s);
        QTRY_COMPARE(pushes.size(), 1);
        QCOMPARE(pushes.first().first().toString(), u"FullPlayerScreen"_s);
        QCOMPARE(raised.size(), 1);
    }

    void withoutANotificationServiceNothingIsShownLater()
    {
        const auto notifier = startVoteNotifier();
        QVERIFY(startPlaying(*env, {anonymousItem(1), anonymousItem(2)}, 0));
        listenFor(*env, 1200);
        QVERIFY(player().state().votableSessionId == u"1"_s);

        FakeNotifications notifications;
        QVERIFY(notifications.start());
        QVERIFY(startPlaying(*env, {anonymousItem(1), anonymousItem(2)}, 1));
        listenFor(*env, 1200);
        QTRY_COMPARE(notifications.shown.size(), 1);
        QCOMPARE(notifications.shown.first().body, u"Sesión 2"_s);
    }
};

QTEST_MAIN(TestDesktopSessionBus)
#include "test_desktop_session_bus.moc"
