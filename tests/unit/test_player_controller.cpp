#include "player_fixture.h"
#include "services/auth_notifier.h"

#include <QTest>

using namespace sonovela;
using namespace sonovela::testing;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(sonovela::LoopModeSetting)

class TestPlayerController : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void startsASessionFromItsStreamUrl()
    {
        PlayerFixture f;
        QVERIFY(f.ok);
        const auto items = QList<PlayableItem>{anonymousItem(1), anonymousItem(2)};
        f.play(1, items);

        QCOMPARE(f.env.server.requestsTo("GET", u"/sessions/stream_url/drive-2"_s).size(), 1);
        QCOMPARE(f.env.audio->sources(), QList<QUrl>{streamUrlOf(u"drive-2"_s)});
        QCOMPARE(f.env.audio->calls().last(), u"resume"_s);
        QVERIFY(f.env.audio->seeks().isEmpty());
        QCOMPARE(f.state().currentSessionId, std::optional<QString>(u"2"_s));
        QCOMPARE(f.state().currentDisplayTitle, std::optional<QString>(u"Sesión 2"_s));
        QCOMPARE(f.state().currentIndex, std::optional<int>(1));
        QCOMPARE(f.state().currentPlaylist, items);
        QVERIFY(f.state().isPlaying);
    }

    void startPosition_data()
    {
        QTest::addColumn<QVariant>("progress");
        QTest::addColumn<bool>("seeks");

        QTest::newRow("absent") << QVariant() << false;
        // A list item whose record has no saved position carries the key without a value.
        QTest::newRow("null") << QVariant::fromValue(nullptr) << false;
        QTest::newRow("zero") << QVariant(qint64(0)) << false;
        QTest::newRow("saved position") << QVariant(qint64(90500)) << true;
    }

    void startPosition()
    {
        QFETCH(QVariant, progress);
        QFETCH(bool, seeks);

        PlayerFixture f;
        QVERIFY(f.ok);
        QVariantMap extras;
        if (progress.isValid())
            extras.insert(u"progress_ms"_s, progress);
        const PlayableItem item = sessionItem(1, extras);
        QCoro::Task<void> start = f.player->playNewSession(0, item, {item});
        QTRY_VERIFY(!f.env.audio->sources().isEmpty());

        if (seeks) {
            // The seek waits 200 ms after the source is set.
            QVERIFY(f.env.audio->seeks().isEmpty());
            f.env.scheduler->advance(199ms);
            QVERIFY(f.env.audio->seeks().isEmpty());
            f.env.scheduler->advance(1ms);
        }
        await(std::move(start));
        QCOMPARE(f.env.audio->seeks(), seeks ? QList<Milliseconds>{90500ms} : QList<Milliseconds>{});
        QCOMPARE(f.env.audio->calls().last(), u"resume"_s);
        QCOMPARE(f.state().currentSessionListenedDuration, seeks ? 90500ms : 0ms);
    }

    void aSecondStartWhileOneRunsIsIgnored()
    {
        PlayerFixture f;
        QVERIFY(f.ok);
        f.env.audio->setSourceOutcome(FakeAudioPlayer::SourceOutcome::Hold);
        const auto items = QList<PlayableItem>{anonymousItem(1), anonymousItem(2)};
        QCoro::Task<void> first = f.player->playNewSession(0, items[0], items);
        QTRY_VERIFY(f.env.audio->hasPendingSource());

        await(f.player->playNewSession(1, items[1], items)); // returns at once
        QVERIFY(f.env.server.requestsTo("GET", u"/sessions/stream_url/drive-2"_s).isEmpty());

        f.env.audio->setSourceOutcome(FakeAudioPlayer::SourceOutcome::Succeed);
        f.env.audio->completePendingSource();
        await(std::move(first));
        QCOMPARE(f.state().currentSessionId, std::optional<QString>(u"1"_s));

        f.play(1, items); // accepted again once the first start ended
        QCOMPARE(f.state().currentSessionId, std::optional<QString>(u"2"_s));
    }

    void badExtrasReachTheCallerAndKeepTheOldSessionPlaying_data()
    {
        QTest::addColumn<QVariantMap>("extras");
        QTest::newRow("no drive_file_id") << QVariantMap{{u"app_session_id"_s, u"2"_s}};
        QTest::newRow("no app_session_id") << QVariantMap{{u"drive_file_id"_s, u"drive-2"_s}};
        QTest::newRow("id of the wrong type") << QVariantMap{{u"app_session_id"_s, 2}, {u"drive_file_id"_s, u"drive-2"_s}};
        QTest::newRow("progress of the wrong type")
            << QVariantMap{{u"app_session_id"_s, u"2"_s}, {u"drive_file_id"_s, u"drive-2"_s}, {u"progress_ms"_s, u"10"_s}};
    }

    void badExtrasReachTheCallerAndKeepTheOldSessionPlaying()
    {
        QFETCH(QVariantMap, extras);

        PlayerFixture f;
        QVERIFY(f.ok);
        f.play(0, {anonymousItem(1)});
        const PlayableItem broken{u"2"_s, u"Rota"_s, std::nullopt, std::nullopt, std::nullopt, extras};
        const int stopsBefore = f.env.audio->stopCount();

        QVERIFY(!failureOf(f.player->playNewSession(0, broken, {broken})).isEmpty());
        QCOMPARE(f.env.audio->stopCount(), stopsBefore);
        QCOMPARE(f.state().currentSessionId, std::optional<QString>(u"1"_s));
        QVERIFY(f.state().isPlaying);
        f.play(0, {anonymousItem(2)}); // the guard was released
        QCOMPARE(f.state().currentSessionId, std::optional<QString>(u"2"_s));
    }

    // A start that fails after the old session stopped moves on silently by the loop mode. Before
    // the new session is published the state is the fresh one: there is no playlist to move along.
    void failedStartMovesOnSilently_data()
    {
        QTest::addColumn<int>("streamStatus");
        QTest::addColumn<QByteArray>("streamAnswer");
        QTest::addColumn<bool>("sourceFails");
        QTest::addColumn<std::optional<QString>>("expectedSession");

        QTest::newRow("no stream URL: stops") << 200 << QByteArray("{}") << false << std::optional<QString>();
        QTest::newRow("server error: stops") << 500 << QByteArray(R"({"error":"x"})") << false << std::optional<QString>();
        QTest::newRow("not an http address: stops")
            << 200 << QByteArray("{\"stream_url\":\"file:///etc/passwd\"}") << false << std::optional<QString>();
        QTest::newRow("output refuses the source: next item")
            << 200 << QByteArray("{\"stream_url\":\"http://127.0.0.1:9/a\"}") << true << std::optional<QString>(u"2"_s);
    }

    void failedStartMovesOnSilently()
    {
        QFETCH(int, streamStatus);
        QFETCH(QByteArray, streamAnswer);
        QFETCH(bool, sourceFails);
        QFETCH(std::optional<QString>, expectedSession);

        PlayerFixture f;
        QVERIFY(f.ok);
        f.env.server.enqueue("GET", u"/sessions/stream_url/drive-bad"_s, {streamStatus, streamAnswer});
        if (sourceFails) {
            f.env.audio->setSourceOutcome(FakeAudioPlayer::SourceOutcome::Fail);
            // Only the first source fails: the next item's is accepted.
            QObject::connect(f.player, &StateNotifierBase::stateChanged, f.player, [&f] {
                if (f.state().currentSessionId == u"2"_s)
                    f.env.audio->setSourceOutcome(FakeAudioPlayer::SourceOutcome::Succeed);
            });
        }
        const auto items = QList<PlayableItem>{sessionItem(1, {{u"drive_file_id"_s, u"drive-bad"_s}}), sessionItem(2)};

        QCOMPARE(failureOf(f.player->playNewSession(0, items[0], items)), QString());
        for (const QUrl &source : f.env.audio->sources())
            QVERIFY(source.scheme() == u"http"_s);
        QCOMPARE(f.state().currentSessionId, expectedSession);
        QCOMPARE(f.state().isPlaying, expectedSession.has_value());
    }

    void failedStartWithLoopOffStops()
    {
        PlayerFixture f;
        QVERIFY(f.ok);
        f.player->setLoopMode(LoopModeSetting::off);
        f.env.audio->setSourceOutcome(FakeAudioPlayer::SourceOutcome::Fail);
        const auto items = QList<PlayableItem>{anonymousItem(1), anonymousItem(2)};
        f.play(0, items);
        QCOMPARE(f.state().currentSessionId, std::nullopt);
        QVERIFY(f.env.server.requestsTo("GET", u"/sessions/stream_url/drive-2"_s).isEmpty());
    }

    // Once its reconnection has run out (test_stream_reconnection), a broken stream moves on.
    void brokenStreamWhilePlayingIsNotACompletion()
    {
        PlayerFixture f;
        QVERIFY(f.ok);
        const auto items = QList<PlayableItem>{anonymousItem(1), anonymousItem(2)};
        f.play(0, items);
        f.env.audio->setSourceOutcome(FakeAudioPlayer::SourceOutcome::Fail);
        QObject::connect(f.player, &StateNotifierBase::stateChanged, f.player, [&f] {
            if (f.state().currentSessionId == u"2"_s)
                f.env.audio->setSourceOutcome(FakeAudioPlayer::SourceOutcome::Succeed);
        });
        f.env.audio->emitPlaybackFailed(u"connection reset"_s);
        for (int second = 0; second <= 130 && f.state().currentSessionId == u"1"_s; ++second) {
            f.env.scheduler->advance(1s);
            QVERIFY(f.env.requestsEnded());
        }
        QTRY_COMPARE(f.state().currentSessionId, std::optional<QString>(u"2"_s));
        QVERIFY(f.env.requestsEnded());
        QVERIFY(f.reports(1, "completed").isEmpty());
    }

    void completionFollowsTheLoopMode_data()
    {
        QTest::addColumn<LoopModeSetting>("mode");
        QTest::addColumn<int>("startIndex");
        QTest::addColumn<std::optional<QString>>("expectedSession");

        QTest::newRow("sequential, first item") << LoopModeSetting::sequential << 0 << std::optional<QString>(u"2"_s);
        QTest::newRow("sequential, middle item") << LoopModeSetting::sequential << 1 << std::optional<QString>(u"3"_s);
        QTest::newRow("sequential, last item") << LoopModeSetting::sequential << 2 << std::optional<QString>();
        QTest::newRow("off, first item") << LoopModeSetting::off << 0 << std::optional<QString>();
        QTest::newRow("off, last item") << LoopModeSetting::off << 2 << std::optional<QString>();
    }

    void completionFollowsTheLoopMode()
    {
        QFETCH(LoopModeSetting, mode);
        QFETCH(int, startIndex);
        QFETCH(std::optional<QString>, expectedSession);

        PlayerFixture f;
        QVERIFY(f.ok);
        f.player->setLoopMode(mode);
        const auto items = QList<PlayableItem>{sessionItem(1), sessionItem(2), sessionItem(3)};
        f.play(startIndex, items);
        const int completedId = startIndex + 1;

        f.env.audio->emitState(AudioPlayerState::Completed);
        QTRY_COMPARE(f.state().currentSessionId, expectedSession);
        QTRY_COMPARE(f.reports(completedId, "completed").size(), 1);
        QCOMPARE(f.reports(completedId, "completed").constFirst(), QByteArray("{}"));
        if (!expectedSession) {
            QCOMPARE(f.state().currentPlaylist, QList<PlayableItem>{});
            QCOMPARE(f.state().currentIndex, std::nullopt);
        }
        QCOMPARE(f.state().loopMode, mode); // kept by the stop
    }

    void skipToPrevious_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<std::optional<Milliseconds>>("position");
        QTest::addColumn<bool>("discoverContext");
        QTest::addColumn<QString>("expectedSession");
        QTest::addColumn<QList<Milliseconds>>("expectedSeeks");

        QTest::newRow("2.9 s into the second")
            << 1 << std::optional<Milliseconds>(2900ms) << false << u"1"_s << QList<Milliseconds>{};
        QTest::newRow("exactly 3 s") << 1 << std::optional<Milliseconds>(3000ms) << false << u"1"_s << QList<Milliseconds>{};
        QTest::newRow("3.1 s restarts") << 1 << std::optional<Milliseconds>(3100ms) << false << u"2"_s
                                        << QList<Milliseconds>{0ms};
        QTest::newRow("position unknown") << 1 << std::optional<Milliseconds>() << false << u"1"_s << QList<Milliseconds>{};
        QTest::newRow("first item at 2 s") << 0 << std::optional<Milliseconds>(2000ms) << false << u"1"_s
                                           << QList<Milliseconds>{};
        QTest::newRow("discover context") << 1 << std::optional<Milliseconds>(2000ms) << true << u"2"_s << QList<Milliseconds>{};
        QTest::newRow("discover context late")
            << 1 << std::optional<Milliseconds>(9000ms) << true << u"2"_s << QList<Milliseconds>{};
    }

    void skipToPrevious()
    {
        QFETCH(int, index);
        QFETCH(std::optional<Milliseconds>, position);
        QFETCH(bool, discoverContext);
        QFETCH(QString, expectedSession);
        QFETCH(QList<Milliseconds>, expectedSeeks);

        PlayerFixture f;
        QVERIFY(f.ok);
        const auto items = discoverContext ? QList<PlayableItem>{anonymousItem(1), anonymousItem(2)}
                                           : QList<PlayableItem>{sessionItem(1), sessionItem(2)};
        f.play(index, items);
        f.env.audio->setCurrentPosition(position);

        await(f.player->skipToPrevious());

        QCOMPARE(f.state().currentSessionId, std::optional<QString>(expectedSession));
        QCOMPARE(f.env.audio->seeks(), expectedSeeks);
    }

    void manualSkipWithEmptyPlaylistStops()
    {
        PlayerFixture f;
        QVERIFY(f.ok);
        await(f.player->skipToNext());
        QCOMPARE(f.env.audio->stopCount(), 1);
        QCOMPARE(f.state(), PlayerStateDetails{});
    }

    void completionWithEmptyPlaylistLeavesTheEventsState()
    {
        PlayerFixture f;
        QVERIFY(f.ok);
        f.env.audio->emitState(AudioPlayerState::Completed);
        QCOMPARE(f.env.audio->stopCount(), 0);
        QCOMPARE(f.state().processingState, PlaybackPhase::completed);
    }

    void stopKeepsOnlyTheLoopMode()
    {
        PlayerFixture f;
        QVERIFY(f.ok);
        f.player->setLoopMode(LoopModeSetting::off);
        f.play(0, {anonymousItem(1)});
        f.env.audio->emitPosition(5000ms);
        f.env.audio->emitDuration(60000ms);

        await(f.player->stop());

        PlayerStateDetails expected;
        expected.loopMode = LoopModeSetting::off;
        QCOMPARE(f.state(), expected);
    }

    void outputEventsMapToTheState()
    {
        PlayerFixture f;
        QVERIFY(f.ok);
        f.play(0, {sessionItem(1)});
        f.env.audio->emitState(AudioPlayerState::Paused);
        QVERIFY(!f.state().isPlaying);
        QCOMPARE(f.state().processingState, PlaybackPhase::ready);
        f.env.audio->emitDuration(3600000ms);
        f.env.audio->emitPosition(1234ms);
        QCOMPARE(f.state().duration, std::optional<Milliseconds>(3600000ms));
        QCOMPARE(f.state().position, 1234ms);
        f.env.audio->emitState(AudioPlayerState::Stopped);
        QCOMPARE(f.state().processingState, PlaybackPhase::idle);
    }

    void volumeGoesToTheOutput()
    {
        PlayerFixture f;
        QVERIFY(f.ok);
        await(f.player->setVolume(0.25));
        QCOMPARE(f.env.audio->volumes(), QList<double>{0.25});
    }

    void signOutStopsPlaybackBeforeTheTokensGo()
    {
        PlayerFixture f;
        QVERIFY(f.ok);
        f.play(0, {anonymousItem(1)});
        f.listen(20);
        f.env.audio->emitPosition(20000ms);

        const int stopsBefore = f.env.audio->stopCount();

        await(f.env.container.read(authStateProvider).logout());

        QCOMPARE(f.env.audio->stopCount(), stopsBefore + 1);
        QCOMPARE(f.state().currentSessionId, std::nullopt);
        QTRY_COMPARE(f.reports(1, "progress").size(), 2); // the 15 s save and the stop's
        QTRY_COMPARE(f.reports(1, "interaction").size(), 1);
        const auto requests = f.env.server.requestsTo("POST", u"/users/me/sessions/1/interaction"_s);
        QCOMPARE(requests.constFirst().header("Authorization"), QByteArray("Bearer access-token-1"));
    }
};

QTEST_GUILESS_MAIN(TestPlayerController)
#include "test_player_controller.moc"
