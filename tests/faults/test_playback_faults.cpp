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

enum class NextStream { served, neverAnswered };

const QList<PlayableItem> discoverItems{anonymousItem(1), anonymousItem(2), anonymousItem(3)};

QString reportPath(int sessionId, const char *kind)
{
    return u"/users/me/sessions/%1/%2"_s.arg(sessionId).arg(QLatin1String(kind));
}

} // namespace

// A stream that stops sending in the middle of a Discover session: the output goes quiet, then
// gives up with a failure. The player moves on as after any broken session, and the stalled
// session is never reported as listened to the end.
class TestPlaybackFaults : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void stalledStreamMovesOnWithoutCompletion_data()
    {
        QTest::addColumn<LoopModeSetting>("loopMode");
        QTest::addColumn<int>("stalledIndex");
        QTest::addColumn<NextStream>("nextStream");
        QTest::addColumn<std::optional<QString>>("expectedSession");

        QTest::newRow("sequential: the next session plays")
            << LoopModeSetting::sequential << 0 << NextStream::served << std::optional<QString>(u"2"_s);
        QTest::newRow("sequential, last session: stops")
            << LoopModeSetting::sequential << 2 << NextStream::served << std::optional<QString>();
        QTest::newRow("loop off: stops") << LoopModeSetting::off << 0 << NextStream::served << std::optional<QString>();
        // The server goes quiet too: the next session's address never comes, and the client's
        // time-outs end the wait.
        QTest::newRow("next address never answered: stops after the time-outs")
            << LoopModeSetting::sequential << 0 << NextStream::neverAnswered << std::optional<QString>();
    }

    void stalledStreamMovesOnWithoutCompletion()
    {
        QFETCH(LoopModeSetting, loopMode);
        QFETCH(int, stalledIndex);
        QFETCH(NextStream, nextStream);
        QFETCH(std::optional<QString>, expectedSession);

        TestEnvironment env;
        QVERIFY(env.startSignedIn());
        for (int id = 1; id <= 3; ++id) {
            for (const char *kind : {"progress", "interaction", "completed"})
                env.server.answer("POST", reportPath(id, kind), 200, "{}");
        }
        serveStreams(env, discoverItems);
        if (nextStream == NextStream::neverAnswered)
            injectFault(env.server, {"GET", u"/sessions/stream_url/drive-2"_s}, ServerFault::silent);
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
        env.audio->emitPlaybackFailed(u"the stream stopped sending"_s);

        if (nextStream == NextStream::neverAnswered) {
            QTRY_COMPARE(env.server.requestsTo("GET", u"/sessions/stream_url/drive-2"_s).size(), 1);
            // The stop's progress save goes out before the clock moves, or its own deadline would cut it.
            QTRY_VERIFY(!env.server.requestsTo("POST", reportPath(stalledId, "progress")).isEmpty());
            const ApiService &api = env.container.read(apiServiceProvider);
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
        // Its position is kept for a later resume, as for any stop.
        const auto saves = env.server.requestsTo("POST", reportPath(stalledId, "progress"));
        QVERIFY(!saves.isEmpty());
        QVERIFY(saves.last().body.contains("4000"));
    }
};

QTEST_GUILESS_MAIN(TestPlaybackFaults)
#include "test_playback_faults.moc"
