#include "core/core_providers.h"
#include "listening_fixtures.h"
#include "services/player/player_notifier.h"
#include "widgets/mini_player_view_model.h"
#include "widgets/now_playing_view_model.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace sonovela;
using namespace sonovela::testing;

using Leading = MiniPlayerViewModel::Leading;

class TestMiniPlayerViewModel : public QObject, private ViewModelFixture<MiniPlayerViewModel> {
    Q_OBJECT

private Q_SLOTS:
    void init() { QVERIFY(startEnvironment()); }
    void cleanup() { finish(); }

    void leadingVisualAndSecondLine_data()
    {
        QTest::addColumn<PlayableItem>("item");
        QTest::addColumn<int>("listenedSeconds");
        QTest::addColumn<int>("leading");
        QTest::addColumn<QString>("secondLine");
        QTest::addColumn<bool>("callsToVote");
        const QUrl art(u"https://cdn.example.com/9.jpg"_s);
        PlayableItem withoutArtist = revealedItem(1, QString());
        withoutArtist.artist = std::nullopt;
        QTest::newRow("anonymous: question mark, no DJ line")
            << anonymousItem(1) << 10 << int(Leading::QuestionMark) << QString() << false;
        QTest::newRow("anonymous and votable: outlined star, call to vote")
            << anonymousItem(1) << 1200 << int(Leading::OutlinedStar) << u"¡Vota ahora!"_s << true;
        QTest::newRow("discovered without picture: music note, DJ")
            << revealedItem(1, u"dj_a"_s) << 0 << int(Leading::MusicNote) << u"dj_a"_s << false;
        QTest::newRow("discovered with picture")
            << revealedItem(1, u"dj_b"_s, art) << 0 << int(Leading::Picture) << u"dj_b"_s << false;
        QTest::newRow("discovered without DJ name") << withoutArtist << 0 << int(Leading::MusicNote) << QString() << false;
    }

    void leadingVisualAndSecondLine()
    {
        QFETCH(PlayableItem, item);
        QFETCH(int, listenedSeconds);
        QFETCH(int, leading);
        QFETCH(QString, secondLine);
        QFETCH(bool, callsToVote);
        QVERIFY(startPlaying(*env, {item}, 0));
        open();
        listenFor(*env, listenedSeconds);
        QCOMPARE(viewModel->title(), item.title);
        QCOMPARE(int(viewModel->leading()), leading);
        QCOMPARE(viewModel->artUrl(), leading == int(Leading::Picture) ? *item.artUri : QUrl());
        QCOMPARE(viewModel->secondLine(), secondLine);
        QCOMPARE(viewModel->callsToVote(), callsToVote);
        QCOMPARE(viewModel->votableSessionId(), callsToVote ? item.id : QString());
    }

    void positionEventsLeaveTheBarAlone()
    {
        QVERIFY(startPlaying(*env, {anonymousItem(1)}, 0));
        open();
        QSignalSpy changes(viewModel.get(), &MiniPlayerViewModel::viewChanged);
        env->audio->emitPosition(5s);
        env->audio->emitDuration(60min);
        QCOMPARE(changes.size(), 0);
        await(player().pause());
        QCOMPARE(changes.size(), 1);
        QVERIFY(!viewModel->isPlaying());
    }

    void buttonsPlayPauseStopAndOpenTheFullPlayer()
    {
        QVERIFY(startPlaying(*env, {anonymousItem(1)}, 0));
        open();
        NowPlayingViewModel nowPlaying;
        nowPlaying.attach(env->container);
        QVERIFY(nowPlaying.hasSession());

        viewModel->togglePlayPause();
        QTRY_VERIFY(!player().state().isPlaying);
        nowPlaying.togglePlayPause(); // the Space key
        QTRY_VERIFY(player().state().isPlaying);

        QSignalSpy pushes(&env->container.read(navigatorProvider), &Navigator::pushRequested);
        viewModel->openFullPlayer();
        QCOMPARE(pushes.size(), 1);
        QCOMPARE(pushes[0][0].toString(), u"FullPlayerScreen"_s);

        viewModel->stopPlayback();
        QTRY_VERIFY(!player().state().currentSessionId);
        QVERIFY(!nowPlaying.hasSession());
        const int resumes = env->audio->resumeCount();
        nowPlaying.togglePlayPause(); // nothing is current: nothing to resume
        QCOMPARE(env->audio->resumeCount(), resumes);
    }
};

QTEST_MAIN(TestMiniPlayerViewModel)
#include "test_mini_player_view_model.moc"
