#include "core/core_providers.h"
#include "listening_fixtures.h"
#include "screen_fixture.h"
#include "services/player/player_notifier.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace sonovela;
using namespace sonovela::testing;

class TestFullPlayerScreen : public QObject, private ScreenFixture {
    Q_OBJECT

    void show()
    {
        QVERIFY(showScreen(u"FullPlayerScreen"_s));
    }

private Q_SLOTS:
    void init() { QVERIFY(startScreens(Start::signedIn)); }

    void cleanup() { finishScreens(); }

    void anAnonymousSessionThenItsVoteSection()
    {
        QVERIFY(startPlaying(*env, {anonymousItem(1), anonymousItem(2)}, 1));
        env->audio->emitDuration(1h + 2min + 3s);
        env->audio->emitPosition(59min + 59s);
        show();
        QVERIFY(showsText(item(u"appBarTitle"_s), u"Sesión 2"_s));
        QVERIFY(showsText(item(u"title"_s), u"Sesión 2"_s));
        QVERIFY(showsText(item(u"djLine"_s), u"Sesión Anónima"_s));
        QCOMPARE(item(u"coverIcon"_s)->property("name").toString(), u"question_mark"_s);
        QVERIFY(!item(u"backButton"_s)->isEnabled());
        QVERIFY(item(u"forwardButton"_s)->isEnabled());
        QVERIFY(item(u"seekBar"_s)->isVisible());
        QVERIFY(showsText(item(u"positionText"_s), u"59:59"_s));
        QVERIFY(showsText(item(u"durationText"_s), u"01:02:03"_s));
        QCOMPARE(item(u"volumeSlider"_s)->property("value").toDouble(), 1.0);
        QVERIFY(!item(u"ratingSection"_s)->isVisible());
        QVERIFY2(controlsWithoutAccessibleName(screen).isEmpty(), qPrintable(controlsWithoutAccessibleName(screen).join(u", ")));

        listenFor(*env, 1200);
        QTRY_VERIFY(item(u"ratingSection"_s)->isVisible());
        QVERIFY(showsText(item(u"ratingSection"_s), u"Puntúa esta sesión"_s));
        QVERIFY(item(u"fullplayer_2"_s));
        QVERIFY2(controlsWithoutAccessibleName(screen).isEmpty(), qPrintable(controlsWithoutAccessibleName(screen).join(u", ")));
    }

    void spaceTogglesPlayAndPause()
    {
        QVERIFY(startPlaying(*env, {anonymousItem(1)}, 0));
        show();
        QTest::keyClick(harness->window(), Qt::Key_Space);
        QTRY_VERIFY(!player().state().isPlaying);
        QCOMPARE(item(u"playPauseButton"_s)->property("iconName").toString(), u"play_circle_filled"_s);
        QTest::keyClick(harness->window(), Qt::Key_Space);
        QTRY_VERIFY(player().state().isPlaying);
        QCOMPARE(item(u"playPauseButton"_s)->property("iconName").toString(), u"pause_circle_filled"_s);
    }

    void aStopLeavesTheEmptyState()
    {
        QVERIFY(startPlaying(*env, {revealedItem(1, u"dj_a"_s)}, 0));
        env->audio->emitDuration(10min);
        show();
        QVERIFY(showsText(item(u"djLine"_s), u"dj_a"_s));
        await(player().stop());
        QVERIFY(showsText(item(u"appBarTitle"_s), u"Reproduciendo Ahora"_s));
        QVERIFY(showsText(item(u"title"_s), u"Ninguna sesión seleccionada"_s));
        QVERIFY(showsText(item(u"djLine"_s), u"Artista desconocido"_s));
        QCOMPARE(item(u"coverIcon"_s)->property("name").toString(), u"music_note"_s);
        QVERIFY(!item(u"seekBar"_s)->isVisible());
        QVERIFY(showsText(item(u"durationText"_s), u"--:--"_s));
        QVERIFY(!item(u"backButton"_s)->isEnabled());
        QVERIFY(!item(u"forwardButton"_s)->isEnabled());

        QSignalSpy pops(&env->container.read(navigatorProvider), &Navigator::popRequested);
        click(harness->window(), item(u"closePlayer"_s));
        QCOMPARE(pops.size(), 1);
    }
};

QTEST_MAIN(TestFullPlayerScreen)
#include "test_full_player_screen.moc"
