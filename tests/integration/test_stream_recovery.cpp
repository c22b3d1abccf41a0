#include "built_multimedia_module.h"
#include "core/core_providers.h"
#include "core/messenger.h"
#include "fake_http_server.h"
#include "player_fixture.h"
#include "services/audio/audio_player_provider.h"
#include "services/audio/qt_audio_player.h"
#include "services/desktop/mpris_service.h"
#include "services/player/now_playing.h"
#include "services/player/player_notifier.h"
#include "tone_wav.h"

#include <QAudioDevice>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QMediaDevices>
#include <QSignalSpy>
#include <QTest>

#include <atomic>

using namespace sonovela;
using namespace sonovela::testing;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

enum class AfterTheCut { ServesRanges, RefusesOnce, StaysDown };

constexpr auto toneLength = 20s;
// The first answer breaks after three seconds of audio (8000 samples of two bytes a second).
constexpr qsizetype cutAt = 44 + 3 * 16000;
// Real audio runs in real time: a bound on each wait, with room for a slow machine.
constexpr int playbackBoundMs = 20000;

const auto noSeekText = u"Esta sesión no permite saltar: empieza desde el principio."_s;

bool isRangeProbe(const FakeHttpServer::Request &request)
{
    return request.header("Range") == "bytes=0-0";
}

// The first byte asked for by each of GStreamer's range requests to `path` (the probe left out).
QList<qint64> rangeStarts(const FakeHttpServer &host, const QString &path)
{
    QList<qint64> starts;
    for (const auto &request : host.requestsTo("GET", path)) {
        const QByteArray range = request.header("Range");
        if (range.startsWith("bytes=") && !isRangeProbe(request))
            starts << range.mid(6, range.indexOf('-') - 6).toLongLong();
    }
    return starts;
}

// The API server's answer handing out `path` on the stream host.
QByteArray streamUrlAnswer(const FakeHttpServer &host, const QString &path)
{
    QUrl url = host.baseUrl();
    url.setPath(path);
    return R"({"stream_url":")" + url.toEncoded() + R"("})";
}

} // namespace

Q_DECLARE_METATYPE(AfterTheCut)

// The player controller over real GStreamer into a PulseAudio null sink (run-with-pulseaudio.sh),
// streaming from loopback hosts that break, refuse or serve no byte ranges; the media controls on a
// private session bus.
class TestStreamRecovery : public QObject {
    Q_OBJECT

    QByteArray m_wav = toneWav(toneLength);
    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<FakeHttpServer> host;
    // Whether the players ever said "Reconectando...".
    bool sawReconnecting = false;

    PlayerNotifier &player() { return env->container.read(playerProvider); }

    // Runs the event loop with the manual clock keeping pace with real time, so the output's own
    // deadlines mean what they mean; `step` of the clock per 20 ms when time may run faster.
    [[nodiscard]] bool runUntil(const std::function<bool()> &done, Milliseconds step = 20ms)
    {
        QElapsedTimer real;
        real.start();
        while (!done()) {
            if (real.elapsed() > playbackBoundMs)
                return false;
            QTest::qWait(20);
            env->scheduler->advance(step);
        }
        return true;
    }

    // Sessions 1 and 2, streamed from /s1.wav and /s2.wav on the host; /s2.wav answers at once.
    QList<PlayableItem> serveTwoSessions()
    {
        host->enqueue("GET", u"/s2.wav"_s, {.body = m_wav, .contentType = "audio/wav"});
        env->server.answer("GET", u"/sessions/stream_url/drive-1"_s, 200, streamUrlAnswer(*host, u"/s1.wav"_s));
        env->server.answer("GET", u"/sessions/stream_url/drive-2"_s, 200, streamUrlAnswer(*host, u"/s2.wav"_s));
        return {sessionItem(1), sessionItem(2)};
    }

    void start(const PlayableItem &item)
    {
        QCoro::Task<void> starting = player().playNewSession(0, item, {item});
        QVERIFY(runUntil([this] { return player().state().isPlaying; }));
        await(std::move(starting));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(!QMediaDevices::audioOutputs().isEmpty(), "no audio sink: run through run-with-pulseaudio.sh");
    }

    void init()
    {
        env = std::make_unique<TestEnvironment>();
        env->requestTimeout = 24h; // the clock runs ahead of the network in the long outage
        env->container.overrideWith(audioPlayerProvider, [](Container &container) {
            return std::make_unique<QtAudioPlayer>(container.read(schedulerProvider), builtMultimediaModule());
        });
        QVERIFY(env->startSignedIn());
        for (const char *kind : {"progress", "interaction", "completed"})
            env->server.answer("POST", u"/users/me/sessions/1/%1"_s.arg(QLatin1String(kind)), 200, "{}");
        host = std::make_unique<FakeHttpServer>();
        sawReconnecting = false;
        QObject::connect(&player(), &StateNotifierBase::stateChanged, &player(),
                         [this] { sawReconnecting = sawReconnecting || player().state().isReconnecting; });
    }

    void cleanup()
    {
        env.reset();
        host.reset();
    }

    void aCutStreamPlaysOnInTheSameSession_data()
    {
        QTest::addColumn<AfterTheCut>("afterTheCut");
        // GStreamer asks again from where it was cut, and plays on by itself: nothing shows.
        QTest::newRow("the host serves ranges") << AfterTheCut::ServesRanges;
        // The address is refused when asked again: the player gets a fresh one and goes back to where it broke.
        QTest::newRow("the host refuses the address once") << AfterTheCut::RefusesOnce;
    }

    void aCutStreamPlaysOnInTheSameSession()
    {
        QFETCH(AfterTheCut, afterTheCut);
        auto served = std::make_shared<std::atomic<int>>(0);
        host->handle("GET", u"/s1.wav"_s,
                     [wav = m_wav, served, afterTheCut](const FakeHttpServer::Request &request, FakeHttpServer::Answer &answer) {
                         answer = {.body = wav, .contentType = "audio/wav"};
                         if (isRangeProbe(request))
                             return;
                         const int count = (*served)++;
                         if (count == 0) {
                             answer.cutAt = cutAt;
                             answer.holdCut = true;
                         } else if (count == 1 && afterTheCut == AfterTheCut::RefusesOnce) {
                             answer = {.status = 403, .body = "expired", .contentType = "text/plain", .servesRanges = false};
                         }
                     });
        host->enqueue("GET", u"/s1-fresh.wav"_s, {.body = m_wav, .contentType = "audio/wav"});
        env->server.enqueue("GET", u"/sessions/stream_url/drive-1"_s, {200, streamUrlAnswer(*host, u"/s1.wav"_s)});
        env->server.enqueue("GET", u"/sessions/stream_url/drive-1"_s, {200, streamUrlAnswer(*host, u"/s1-fresh.wav"_s)});

        start(sessionItem(1));
        QVERIFY(player().state().canSeek);
        QVERIFY(runUntil([this] { return player().state().position > 1000ms; }));
        host->release(); // the cut, three seconds into the audio
        Milliseconds lowestAfterTheBreak = toneLength;
        std::optional<Milliseconds> brokeAt;
        QVERIFY(runUntil([&] {
            const PlayerStateDetails &state = player().state();
            if (state.isReconnecting && !brokeAt)
                brokeAt = state.position;
            if (sawReconnecting && !state.isReconnecting && state.isPlaying)
                lowestAfterTheBreak = std::min(lowestAfterTheBreak, state.position);
            return state.isPlaying && !state.isReconnecting && state.position > 5000ms;
        }));

        QCOMPARE(player().state().currentSessionId, std::optional<QString>(u"1"_s));
        QVERIFY(env->server.requestsTo("POST", u"/users/me/sessions/1/completed"_s).isEmpty());
        const qsizetype addresses = env->server.requestsTo("GET", u"/sessions/stream_url/drive-1"_s).size();
        if (afterTheCut == AfterTheCut::ServesRanges) {
            QVERIFY(!sawReconnecting);
            QCOMPARE(addresses, 1);
            QVERIFY(!rangeStarts(*host, u"/s1.wav"_s).isEmpty());
            QVERIFY(rangeStarts(*host, u"/s1.wav"_s).first() > 0);
        } else {
            QVERIFY(sawReconnecting);
            QCOMPARE(addresses, 2);
            // Back where it broke, not from the beginning.
            QVERIFY(!rangeStarts(*host, u"/s1-fresh.wav"_s).isEmpty());
            QVERIFY(rangeStarts(*host, u"/s1-fresh.wav"_s).last() > 16000);
            QVERIFY(brokeAt && *brokeAt > 500ms);
            QVERIFY2(lowestAfterTheBreak >= *brokeAt - 300ms,
                     qPrintable(u"%1 after a break at %2"_s.arg(lowestAfterTheBreak.count()).arg(brokeAt->count())));
        }
    }

    // The first session's host does not answer yet when the second row is tapped: the tap is
    // dropped, and the first plays once its host answers.
    void aSessionTappedWhileAnotherLoadsIsDropped()
    {
        host->enqueue("GET", u"/s1.wav"_s, {.body = m_wav, .contentType = "audio/wav", .held = true});
        const QList<PlayableItem> items = serveTwoSessions();

        QCoro::Task<void> first = player().playNewSession(0, items[0], items);
        QVERIFY(runUntil([this] { return !host->requestsTo("GET", u"/s1.wav"_s).isEmpty(); }));
        await(player().playNewSession(1, items[1], items)); // returns at once
        host->release();
        QVERIFY(runUntil([this] { return player().state().isPlaying && player().state().position > 500ms; }));
        await(std::move(first));

        QCOMPARE(player().state().currentSessionId, std::optional<QString>(u"1"_s));
        QCOMPARE(player().state().currentIndex, std::optional<int>(0));
        QVERIFY(env->server.requestsTo("GET", u"/sessions/stream_url/drive-2"_s).isEmpty());
        QVERIFY(host->requestsTo("GET", u"/s2.wav"_s).isEmpty());
    }

    // Closing the player while the first session's host does not answer yet: its load is given up,
    // its connection dropped, and the next session tapped plays, whatever the first's host does late.
    void aStopWhileASessionLoadsGivesItUp()
    {
        host->enqueue("GET", u"/s1.wav"_s, {.body = m_wav, .contentType = "audio/wav", .held = true});
        const QList<PlayableItem> items = serveTwoSessions();

        QCoro::Task<void> first = player().playNewSession(0, items[0], items);
        QVERIFY(runUntil([this] { return !host->requestsTo("GET", u"/s1.wav"_s).isEmpty(); }));
        await(player().stop());
        await(std::move(first));
        QCOMPARE(player().state(), PlayerStateDetails{});

        QCoro::Task<void> second = player().playNewSession(1, items[1], items);
        QVERIFY(runUntil([this] { return player().state().isPlaying && player().state().position > 500ms; }));
        await(std::move(second));
        host->release(); // the first's answer, far too late: nobody is listening for it
        const Milliseconds before = player().state().position;
        QVERIFY(runUntil([&] { return player().state().position > before + 500ms; }));
        QCOMPARE(player().state().currentSessionId, std::optional<QString>(u"2"_s));
        QCOMPARE(player().state().currentIndex, std::optional<int>(1));
        QVERIFY(player().state().isPlaying);
    }

    // Down for longer than the two minutes allowed: the broken-stream rule, with loop mode off a stop
    // that saves the position; never a completion.
    void aHostThatStaysDownEndsTheSessionAfterTheBound()
    {
        host->enqueue("GET", u"/s1.wav"_s, {.body = m_wav, .contentType = "audio/wav", .cutAt = cutAt, .holdCut = true});
        env->server.answer("GET", u"/sessions/stream_url/drive-1"_s, 200, streamUrlAnswer(*host, u"/s1.wav"_s));
        player().setLoopMode(LoopModeSetting::off);
        start(sessionItem(1));
        QVERIFY(runUntil([this] { return player().state().position > 1000ms; }));
        host.reset(); // cut, and nobody listens there any more

        QVERIFY(runUntil([this] { return sawReconnecting; }));
        const qint64 brokeAt = env->scheduler->nowMs();
        QVERIFY(runUntil([this] { return !player().state().currentSessionId; }, 1s));
        QVERIFY(env->scheduler->nowMs() - brokeAt >= PlayerNotifier::reconnectionBound.count());
        QVERIFY(env->requestsEnded());
        QVERIFY(env->server.requestsTo("POST", u"/users/me/sessions/1/completed"_s).isEmpty());
        const auto saves = env->server.requestsTo("POST", u"/users/me/sessions/1/progress"_s);
        QVERIFY(!saves.isEmpty());
        QVERIFY(saves.last().body != QByteArray("{\"progress_ms\":0}"));
    }

    // A host that sends the whole file whatever range is asked: the session plays on through every
    // kind of seek, the bus says it cannot seek from the start, and a resumed session starts at 0.
    void aHostWithoutRangesIsNeverSought()
    {
        host->enqueue("GET", u"/s1.wav"_s, {.body = m_wav, .contentType = "audio/wav", .servesRanges = false});
        env->server.answer("GET", u"/sessions/stream_url/drive-1"_s, 200, streamUrlAnswer(*host, u"/s1.wav"_s));
        MprisService mpris(env->container);
        QVERIFY(mpris.publishOn(QDBusConnection::sessionBus()));
        QDBusConnection client = QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"media-client"_s);
        const auto callPlayer = [&client](const QString &interface, const QString &method, const QVariantList &args) {
            QDBusMessage message = QDBusMessage::createMethodCall(u"org.mpris.MediaPlayer2.sonovela"_s,
                                                                  u"/org/mpris/MediaPlayer2"_s, interface, method);
            message.setArguments(args);
            QDBusPendingCall pending = client.asyncCall(message);
            if (!QTest::qWaitFor([&pending] { return pending.isFinished(); }, 5000))
                qWarning("No answer to %s", qPrintable(method));
            return pending.reply();
        };
        const auto canSeekOnTheBus = [&] {
            const QDBusMessage reply = callPlayer(u"org.freedesktop.DBus.Properties"_s, u"Get"_s,
                                                  {u"org.mpris.MediaPlayer2.Player"_s, u"CanSeek"_s});
            return reply.arguments().value(0).value<QDBusVariant>().variant();
        };
        QSignalSpy messages(&env->container.read(messengerProvider), &Messenger::messageRequested);

        start(sessionItem(1, {{u"progress_ms"_s, qint64(8000)}, {u"isFromDiscoverContext"_s, true}}));
        QCOMPARE(canSeekOnTheBus(), QVariant(false));
        QCOMPARE(player().state().currentSessionListenedDuration, 0ms);
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first().at(0).toString(), noSeekText);
        QCOMPARE(messages.first().at(1).value<Messenger::Kind>(), Messenger::Kind::Info);
        QVERIFY(runUntil([this] { return player().state().position > 500ms; }));
        QVERIFY(player().state().position < 8000ms);

        callPlayer(u"org.mpris.MediaPlayer2.Player"_s, u"Seek"_s, {qlonglong(10000000)});
        nowPlaying::seekBy(player(), 10s);
        const Milliseconds before = player().state().position;
        QVERIFY(runUntil([&] { return player().state().position > before + 1500ms; }));
        QCOMPARE(player().state().currentSessionId, std::optional<QString>(u"1"_s));
        QVERIFY(player().state().isPlaying);
        QVERIFY(!sawReconnecting);
        QVERIFY(player().state().position < 8000ms);
        QCOMPARE(canSeekOnTheBus(), QVariant(false));
        QCOMPARE(messages.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestStreamRecovery)
#include "test_stream_recovery.moc"
