#include "player_fixture.h"
#include "server_faults.h"
#include "services/api_service.h"
#include "services/player/player_notifier.h"
#include "widgets/mini_player_view_model.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace sonovela;
using namespace sonovela::testing;

namespace {

enum class NextStream { Served, NeverAnswered };
enum class BrokenStream { Returns, StaysAway };

const QList<PlayableItem> discoverItems{anonymousItem(1), anonymousItem(2), anonymousItem(3)};

QString reportPath(int sessionId, const char *kind)
{
    return u"/users/me/sessions/%1/%2"_s.arg(sessionId).arg(QLatin1String(kind));
}

} // namespace

// A stream that stops sending in the middle of a Discover session: the output goes quiet, then
// gives up with a failure. The player loads it again where it broke; when it stays away for the two
// minutes allowed, the player moves on as after any broken session, and the stalled session is never
// reported as listened to the end.
class TestPlaybackFaults : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void stalledStreamMovesOnWithoutCompletion_data()
    {
        QTest::addColumn<LoopModeSetting>("loopMode");
        QTest::addColumn<int>("stalledIndex");
        QTest::addColumn<BrokenStream>("brokenStream");
        QTest::addColumn<NextStream>("nextStream");
        QTest::addColumn<std::optional<QString>>("expectedSession");

        QTest::newRow("stream returns: the same session plays on")
            << LoopModeSetting::sequential << 0 << BrokenStream::Returns << NextStream::Served << std::optional<QString>(u"1"_s);
        QTest::newRow("stays away, sequential: the next session plays")
            << LoopModeSetting::sequential << 0 << BrokenStream::StaysAway << NextStream::Served
            << std::optional<QString>(u"2"_s);
        QTest::newRow("stays away, sequential, last session: stops")
            << LoopModeSetting::sequential << 2 << BrokenStream::StaysAway << NextStream::Served << std::optional<QString>();
        QTest::newRow("stays away, loop off: stops")
            << LoopModeSetting::off << 0 << BrokenStream::StaysAway << NextStream::Served << std::optional<QString>();
        // The server goes quiet too: the next session's address never comes, and the client's
        // time-outs end the wait.
        QTest::newRow("stays away, next address never answered: stops after the time-outs")
            << LoopModeSetting::sequential << 0 << BrokenStream::StaysAway << NextStream::NeverAnswered
            << std::optional<QString>();
    }

    void stalledStreamMovesOnWithoutCompletion()
    {
        QFETCH(LoopModeSetting, loopMode);
        QFETCH(int, stalledIndex);
        QFETCH(BrokenStream, brokenStream);
        QFETCH(NextStream, nextStream);
        QFETCH(std::optional<QString>, expectedSession);

        TestEnvironment env;
        QVERIFY(env.startSignedIn());
        for (int id = 1; id <= 3; ++id) {
            for (const char *kind : {"progress", "interaction", "completed"})
                env.server.answer("POST", reportPath(id, kind), 200, "{}");
        }
        serveStreams(env, discoverItems);
        if (nextStream == NextStream::NeverAnswered)
            injectFault(env.server, {"GET", u"/sessions/stream_url/drive-2"_s}, ServerFault::Silent);
        PlayerNotifier &player = env.container.read(playerProvider);
        player.setLoopMode(loopMode);
        MiniPlayerViewModel miniPlayer;
        miniPlayer.attach(env.container);
        const int stalledId = stalledIndex + 1;
        await(player.playNewSession(stalledIndex, discoverItems[stalledIndex], discoverItems));
        QVERIFY(player.state().isPlaying);
        env.audio->emitPosition(4s);
        // The stall: the output still says it plays, the position stands still.
        listenFor(env, 10);
        if (brokenStream == BrokenStream::StaysAway) {
            env.audio->setSourceOutcome(FakeAudioPlayer::SourceOutcome::Fail);
            // Only the stalled session's stream stays away.
            QObject::connect(&player, &StateNotifierBase::stateChanged, &player, [&] {
                if (player.state().currentSessionId != QString::number(stalledId))
                    env.audio->setSourceOutcome(FakeAudioPlayer::SourceOutcome::Succeed);
            });
        }
        env.audio->emitPlaybackFailed(u"the stream stopped sending"_s);
        QVERIFY(player.state().isReconnecting);
        const QString stalled = QString::number(stalledId);
        // Each second of the clock waits for the attempt it started, as real time would.
        const auto over = [&player, &stalled, brokenStream] {
            return brokenStream == BrokenStream::Returns ? player.state().isPlaying : player.state().currentSessionId != stalled;
        };
        const ApiService &api = env.container.read(apiServiceProvider);
        for (auto passed = 0s; !over() && passed <= PlayerNotifier::reconnectionBound + 10s; passed += 1s) {
            env.scheduler->advance(1s);
            QVERIFY(QTest::qWaitFor([&] { return over() || api.requestsInFlight() == 0; }, 5000));
        }
        QVERIFY(over());
        if (brokenStream == BrokenStream::Returns) {
            QCOMPARE(env.audio->seeks().last(), 4s);
            QVERIFY(!player.state().isReconnecting);
        }

        if (nextStream == NextStream::NeverAnswered) {
            QTRY_COMPARE(env.server.requestsTo("GET", u"/sessions/stream_url/drive-2"_s).size(), 1);
            // The stop's progress save goes out before the clock moves, or its own deadline would cut it.
            QTRY_VERIFY(!env.server.requestsTo("POST", reportPath(stalledId, "progress")).isEmpty());
            QVERIFY(advanceUntil(env, env.requestTimeout * 2, [&api] { return api.requestsInFlight() == 0; }));
        }
        QTRY_COMPARE(player.state().currentSessionId, expectedSession);
        QVERIFY(env.requestsEnded());

        QCOMPARE(player.state().isPlaying, expectedSession.has_value());
        QVERIFY(!player.state().isLoading);
        QVERIFY(!miniPlayer.isLoading());
        QCOMPARE(miniPlayer.isPlaying(), expectedSession.has_value());
        QVERIFY(env.server.requestsTo("POST", reportPath(stalledId, "completed")).isEmpty());
        QCOMPARE(player.state().votableSessionId, std::nullopt);
        if (brokenStream == BrokenStream::Returns)
            return;
        // Its position is kept for a later resume, as for any stop.
        const auto saves = env.server.requestsTo("POST", reportPath(stalledId, "progress"));
        QVERIFY(!saves.isEmpty());
        QVERIFY(saves.last().body.contains("4000"));
    }
};

QTEST_GUILESS_MAIN(TestPlaybackFaults)
#include "test_playback_faults.moc"
