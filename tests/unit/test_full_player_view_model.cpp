#include "core/core_providers.h"
#include "features/player/full_player_view_model.h"
#include "listening_fixtures.h"
#include "services/desktop/desktop_window.h"
#include "services/player/player_notifier.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace sonovela;
using namespace sonovela::testing;

using Cover = FullPlayerViewModel::Cover;

class TestFullPlayerViewModel : public QObject, private ViewModelFixture<FullPlayerViewModel> {
    Q_OBJECT

    DesktopWindow &window() { return env->container.read(desktopWindowProvider); }

    // The page open in the active window over a ten-minute session playing at 0:05.
    void openPlayingAtFiveSeconds(const PlayableItem &item)
    {
        window().setActive(true);
        QVERIFY(startPlaying(*env, {item}, 0));
        env->audio->emitDuration(10min);
        env->audio->emitPosition(5s);
        open();
    }

private Q_SLOTS:
    void init() { QVERIFY(startEnvironment()); }
    void cleanup() { finish(); }

    void formatsDurations_data()
    {
        QTest::addColumn<std::optional<Milliseconds>>("duration");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << std::optional<Milliseconds>() << u"--:--"_s;
        QTest::newRow("zero") << std::optional<Milliseconds>(0ms) << u"00:00"_s;
        QTest::newRow("under a second") << std::optional<Milliseconds>(999ms) << u"00:00"_s;
        QTest::newRow("4:07") << std::optional<Milliseconds>(247s) << u"04:07"_s;
        QTest::newRow("59:59") << std::optional<Milliseconds>(59min + 59s) << u"59:59"_s;
        QTest::newRow("one hour") << std::optional<Milliseconds>(1h) << u"01:00:00"_s;
        QTest::newRow("1:02:03") << std::optional<Milliseconds>(1h + 2min + 3s) << u"01:02:03"_s;
        QTest::newRow("over 99 hours") << std::optional<Milliseconds>(100h + 5s) << u"100:00:05"_s;
    }

    void formatsDurations()
    {
        QFETCH(std::optional<Milliseconds>, duration);
        QFETCH(QString, text);
        QCOMPARE(FullPlayerViewModel::formatDuration(duration), text);
    }

    void derivesWhatTheCurrentItemShows_data()
    {
        QTest::addColumn<QList<PlayableItem>>("playlist");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("djLine");
        QTest::addColumn<int>("cover");
        QTest::addColumn<bool>("canGoBack");
        QTest::addColumn<bool>("canGoForward");
        QTest::addColumn<bool>("vip");
        const QList<PlayableItem> anonymous{anonymousItem(1), anonymousItem(2), anonymousItem(3)};
        const QUrl art(u"https://cdn.example.com/9.jpg"_s);
        PlayableItem vip = revealedItem(3, u"dj_vip"_s, art);
        vip.extras.insert(u"is_vip"_s, true);
        const QList<PlayableItem> revealed{revealedItem(1, u"dj_a"_s), revealedItem(2, u"dj_b"_s, art), vip};
        QTest::newRow("anonymous, last of three: forward stays possible")
            << anonymous << 2 << u"Sesión Anónima"_s << int(Cover::QuestionMark) << false << true << false;
        QTest::newRow("anonymous, first of three")
            << anonymous << 0 << u"Sesión Anónima"_s << int(Cover::QuestionMark) << false << true << false;
        QTest::newRow("anonymous alone") << QList<PlayableItem>{anonymousItem(1)} << 0 << u"Sesión Anónima"_s
                                         << int(Cover::QuestionMark) << false << false << false;
        QTest::newRow("discovered, first, no picture")
            << revealed << 0 << u"dj_a"_s << int(Cover::MusicNote) << false << true << false;
        QTest::newRow("discovered, middle, picture")
            << revealed << 1 << u"dj_b"_s << int(Cover::Picture) << true << true << false;
        QTest::newRow("discovered VIP, last") << revealed << 2 << u"dj_vip"_s << int(Cover::Picture) << true << false << true;
    }

    void derivesWhatTheCurrentItemShows()
    {
        QFETCH(QList<PlayableItem>, playlist);
        QFETCH(int, index);
        QFETCH(QString, djLine);
        QFETCH(int, cover);
        QFETCH(bool, canGoBack);
        QFETCH(bool, canGoForward);
        QFETCH(bool, vip);
        QVERIFY(startPlaying(*env, playlist, index));
        open();
        QCOMPARE(viewModel->appBarTitle(), playlist[index].title);
        QCOMPARE(viewModel->title(), playlist[index].title);
        QCOMPARE(viewModel->djLine(), djLine);
        QCOMPARE(int(viewModel->cover()), cover);
        QCOMPARE(viewModel->coverUrl(), cover == int(Cover::Picture) ? *playlist[index].artUri : QUrl());
        QCOMPARE(viewModel->canGoBack(), canGoBack);
        QCOMPARE(viewModel->canGoForward(), canGoForward);
        QCOMPARE(viewModel->isVip(), vip);
        QVERIFY(viewModel->isPlaying());
        QVERIFY(!viewModel->ratingShown());
    }

    void theSeekBarNeedsAPositiveDurationAndKeepsToIt()
    {
        QVERIFY(startPlaying(*env, {revealedItem(1, u"dj"_s)}, 0));
        open();
        QVERIFY(!viewModel->showsSeekBar());
        QCOMPARE(viewModel->durationText(), u"--:--"_s);
        env->audio->emitDuration(0ms);
        QVERIFY(!viewModel->showsSeekBar());
        QCOMPARE(viewModel->durationText(), u"00:00"_s);

        env->audio->emitDuration(60s);
        env->audio->emitPosition(90s);
        QVERIFY(viewModel->showsSeekBar());
        QCOMPARE(viewModel->durationMs(), 60000);
        QCOMPARE(viewModel->seekValueMs(), 60000);
        QCOMPARE(viewModel->positionText(), u"01:30"_s);
        QCOMPARE(viewModel->spokenPosition(), u"01:30 de 01:00"_s);
        viewModel->seek(1234.9);
        QTRY_COMPARE(env->audio->seeks().size(), 1);
        QCOMPARE(env->audio->seeks().last(), 1234ms);
    }

    // Position events come several times a second; the page changes only when the shown second
    // does, and a change of anything else (the play state) is announced at once.
    void thePositionIsAnnouncedOncePerShownSecond()
    {
        openPlayingAtFiveSeconds(revealedItem(1, u"dj"_s));
        if (QTest::currentTestFailed())
            return;
        QSignalSpy position(viewModel.get(), &FullPlayerViewModel::positionChanged);
        QSignalSpy others(viewModel.get(), &FullPlayerViewModel::playerChanged);
        for (Milliseconds at = 5100ms; at <= 7000ms; at += 100ms)
            env->audio->emitPosition(at);
        QCOMPARE(position.size(), 2);
        QCOMPARE(others.size(), 0);
        QCOMPARE(viewModel->positionText(), u"00:07"_s);
        QCOMPARE(viewModel->seekValueMs(), 7000);

        // A seek back within the same second as announced, then the pause: both shown at once.
        env->audio->emitPosition(2s);
        QCOMPARE(position.size(), 3);
        QCOMPARE(viewModel->positionText(), u"00:02"_s);
        await(player().pause());
        QTRY_COMPARE(others.size(), 1);
        QVERIFY(!viewModel->isPlaying());
    }

    // Behind another window the time text holds (no frames for nobody); playback goes on, and the
    // text catches up as soon as the window is the active one again.
    void thePositionHoldsWhileTheWindowIsInTheBackground()
    {
        // A session from Discover, whose listening is counted.
        openPlayingAtFiveSeconds(anonymousItem(1));
        if (QTest::currentTestFailed())
            return;
        QSignalSpy position(viewModel.get(), &FullPlayerViewModel::positionChanged);
        QSignalSpy others(viewModel.get(), &FullPlayerViewModel::playerChanged);
        window().setActive(false);
        // Four seconds of listening: position events and the listening count's ticks.
        for (Milliseconds at = 5100ms; at <= 9000ms; at += 100ms) {
            env->audio->emitPosition(at);
            if (at.count() % 1000 == 0)
                listenFor(*env, 1);
        }
        QCOMPARE(position.size(), 0);
        QCOMPARE(others.size(), 0);
        QCOMPARE(player().state().position, 9000ms);
        QVERIFY(player().state().currentSessionListenedDuration > 0ms);

        window().setActive(true);
        QCOMPARE(position.size(), 1);
        QCOMPARE(viewModel->positionText(), u"00:09"_s);
        // Anything else than the position is still announced in the background.
        window().setActive(false);
        await(player().pause());
        QTRY_COMPARE(others.size(), 1);
        QVERIFY(!viewModel->isPlaying());
    }

    void arrowKeysJumpTenSecondsWithinTheAudio_data()
    {
        QTest::addColumn<qint64>("positionMs");
        QTest::addColumn<double>("offsetMs");
        QTest::addColumn<qint64>("targetMs");
        QTest::newRow("forward") << qint64(30000) << 10000.0 << qint64(40000);
        QTest::newRow("back") << qint64(30000) << -10000.0 << qint64(20000);
        QTest::newRow("back past the start") << qint64(4000) << -10000.0 << qint64(0);
        QTest::newRow("forward past the end") << qint64(55000) << 10000.0 << qint64(60000);
    }

    void arrowKeysJumpTenSecondsWithinTheAudio()
    {
        QFETCH(qint64, positionMs);
        QFETCH(double, offsetMs);
        QFETCH(qint64, targetMs);
        QVERIFY(startPlaying(*env, {revealedItem(1, u"dj"_s)}, 0));
        open();
        env->audio->emitDuration(60s);
        env->audio->emitPosition(Milliseconds(positionMs));
        viewModel->seekBy(offsetMs);
        QTRY_COMPARE(env->audio->seeks(), QList<Milliseconds>{Milliseconds(targetMs)});
    }

    void arrowKeysDoNothingWithoutALength()
    {
        QVERIFY(startPlaying(*env, {revealedItem(1, u"dj"_s)}, 0));
        open();
        env->audio->emitPosition(30s);
        viewModel->seekBy(10000);
        // The seek bar's own seek is the sentinel once a length is known.
        env->audio->emitDuration(60s);
        viewModel->seek(5000);
        QTRY_COMPARE(env->audio->seeks(), QList<Milliseconds>{5s});
    }

    void theVolumeStartsAtFullOnEveryOpening()
    {
        QVERIFY(startPlaying(*env, {revealedItem(1, u"dj"_s)}, 0));
        open();
        QCOMPARE(viewModel->volume(), 1.0);
        QCOMPARE(viewModel->spokenVolume(), u"100 %"_s);
        viewModel->setVolume(0.25);
        QCOMPARE(viewModel->spokenVolume(), u"25 %"_s);
        QTRY_COMPARE(env->audio->volumes(), QList<double>{0.25});
        open();
        QCOMPARE(viewModel->volume(), 1.0);
        QCOMPARE(env->audio->volumes(), QList<double>{0.25});
    }

    void transportFollowsItsRules()
    {
        QVERIFY(startPlaying(*env, {revealedItem(1, u"dj_a"_s), revealedItem(2, u"dj_b"_s)}, 0));
        open();
        QVERIFY(viewModel->loopsSequentially());
        viewModel->toggleLoopMode();
        QCOMPARE(player().state().loopMode, LoopModeSetting::off);
        QVERIFY(!viewModel->loopsSequentially());
        viewModel->toggleLoopMode();
        QCOMPARE(player().state().loopMode, LoopModeSetting::sequential);

        viewModel->togglePlayPause();
        QTRY_VERIFY(!viewModel->isPlaying());
        viewModel->togglePlayPause();
        QTRY_VERIFY(viewModel->isPlaying());

        viewModel->skipBack(); // disabled on the first item
        viewModel->skipForward();
        QTRY_COMPARE(player().state().currentIndex, 1);
        QTRY_VERIFY(viewModel->isPlaying());
        QVERIFY(viewModel->canGoBack());
        QVERIFY(!viewModel->canGoForward());
    }

    void showsTheRatingOnlyForTheVotableCurrentSession()
    {
        QVERIFY(startPlaying(*env, {anonymousItem(1), anonymousItem(2)}, 0));
        open();
        listenFor(*env, 1199);
        QVERIFY(!viewModel->ratingShown());
        QCOMPARE(viewModel->votableSessionId(), QString());
        listenFor(*env, 1);
        QVERIFY(viewModel->ratingShown());
        QCOMPARE(viewModel->votableSessionId(), u"1"_s);
    }

    void afterAStopShowsTheEmptyState()
    {
        QVERIFY(startPlaying(*env, {revealedItem(1, u"dj"_s), revealedItem(2, u"dj"_s)}, 1));
        env->audio->emitDuration(60s);
        open();
        await(player().stop());
        QCOMPARE(viewModel->appBarTitle(), u"Reproduciendo Ahora"_s);
        QCOMPARE(viewModel->title(), u"Ninguna sesión seleccionada"_s);
        QCOMPARE(viewModel->djLine(), u"Artista desconocido"_s);
        QCOMPARE(viewModel->cover(), Cover::MusicNote);
        QVERIFY(!viewModel->showsSeekBar());
        QCOMPARE(viewModel->durationText(), u"--:--"_s);
        QVERIFY(!viewModel->canGoBack());
        QVERIFY(!viewModel->canGoForward());
    }

    void closingPopsTheScreen()
    {
        open();
        QSignalSpy pops(&env->container.read(navigatorProvider), &Navigator::popRequested);
        viewModel->close();
        QCOMPARE(pops.size(), 1);
    }
};

QTEST_MAIN(TestFullPlayerViewModel)
#include "test_full_player_view_model.moc"
