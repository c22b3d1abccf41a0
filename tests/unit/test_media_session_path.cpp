#include "player_fixture.h"
#include "services/audio/dummy_audio_handler.h"
#include "services/audio/my_audio_handler.h"

#include <QTest>

using namespace sonovela;
using namespace sonovela::testing;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

// The handlers, and the controller's media-session output (kept beside the direct player in use).
class TestMediaSessionPath : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void dummyHandlerPublishesWhatItIsTold()
    {
        DummyAudioHandler handler;
        QCOMPARE(handler.playbackState(), MediaPlaybackState{});
        QCOMPARE(handler.currentItem(), std::nullopt);

        await(handler.seek(42s));
        await(handler.stop());
        QCOMPARE(handler.playbackState().controls, QList<MediaControl>{});
        QCOMPARE(handler.playbackState().position, 42s);
        QCOMPARE(handler.currentItem(), std::nullopt);

        await(handler.play());
        QVERIFY(handler.playbackState().playing);
        QCOMPARE(handler.playbackState().phase, PlaybackPhase::ready);
        QCOMPARE(handler.playbackState().controls,
                 (QList<MediaControl>{{MediaControl::Action::Pause, u"Pause"_s}, {MediaControl::Action::Stop, u"Stop"_s}}));
        await(handler.pause());
        QCOMPARE(handler.playbackState().controls,
                 (QList<MediaControl>{{MediaControl::Action::Play, u"Play"_s}, {MediaControl::Action::Stop, u"Stop"_s}}));
    }

    void directPlayerNeverTouchesTheHandler()
    {
        PlayerFixture f;
        QVERIFY(f.ok);
        f.play(0, {anonymousItem(1)});
        await(f.player->pause());
        await(f.player->resume());
        await(f.player->stop());
        QCOMPARE(f.env.container.read(audioHandlerProvider).playbackState(), MediaPlaybackState{});
    }

    void withoutMyAudioHandlerAStartStops()
    {
        TestEnvironment env;
        QVERIFY(env.startSignedIn());
        env.server.answer("GET", u"/sessions/stream_url/drive-1"_s, 200, "{\"stream_url\":\"http://127.0.0.1:9/1\"}");
        PlayerNotifier player(env.container, PlayerNotifier::OutputPath::MediaSession);
        const PlayableItem item = sessionItem(1);

        QCOMPARE(failureOf(player.playNewSession(0, item, {item})), QString());
        QCOMPARE(player.state().currentSessionId, std::nullopt); // the start failed and the skip stopped
    }

    void myAudioHandlerPlaysTheStreamAndFeedsTheState()
    {
        TestEnvironment env;
        QVERIFY(env.startSignedIn());
        env.server.answer("GET", u"/sessions/stream_url/drive-1"_s, 200, "{\"stream_url\":\"http://127.0.0.1:9/1\"}");
        auto handlerPlayer = std::make_unique<FakeAudioPlayer>();
        FakeAudioPlayer *output = handlerPlayer.get();
        output->setEchoesTransport(true);
        env.container.overrideWith(audioHandlerProvider, [&handlerPlayer](Container &) {
            return std::make_unique<MyAudioHandler>(std::move(handlerPlayer));
        });
        PlayerNotifier player(env.container, PlayerNotifier::OutputPath::MediaSession);
        const PlayableItem item = sessionItem(1, {{u"progress_ms"_s, qint64(5000)}});

        await(player.playNewSession(0, item, {item}));

        QCOMPARE(output->sources(), QList<QUrl>{QUrl(u"http://127.0.0.1:9/1"_s)});
        QCOMPARE(output->seeks(), QList<Milliseconds>{5000ms}); // no 200 ms wait on this path
        QVERIFY(player.state().isPlaying);
        QCOMPARE(player.state().currentSessionId, std::optional<QString>(u"1"_s));
        output->emitPosition(7000ms);
        QCOMPARE(player.state().position, 7000ms);

        await(player.pause());
        QVERIFY(!player.state().isPlaying);
        await(player.setVolume(0.5));
        QCOMPARE(output->volumes(), QList<double>{0.5});

        // Completion on this path: reported, then the loop mode decides (the last item stops).
        output->emitState(AudioPlayerState::Completed);
        QTRY_COMPARE(env.server.requestsTo("POST", u"/users/me/sessions/1/completed"_s).size(), 1);
        QTRY_COMPARE(player.state().currentSessionId, std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestMediaSessionPath)
#include "test_media_session_path.moc"
