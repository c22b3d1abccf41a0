#include "core/core_providers.h"
#include "listening_fixtures.h"
#include "screen_fixture.h"
#include "services/audio/playable_item.h"
#include "services/player/player_notifier.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace sonovela;
using namespace sonovela::testing;

class TestFullPlayerScreen : public QObject, private ScreenFixture {
    Q_OBJECT

    void show() { QVERIFY(showScreen(u"FullPlayerScreen"_s)); }

private Q_SLOTS:
    void init() { QVERIFY(startScreens(Start::SignedIn)); }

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

    // The VIP glow pulses on the slow clock, 10 px out two seconds after opening; a DJ who is not a
    // VIP gets no glow and no clock ticking for it.
    void theVipGlowPulsesOnTheSlowClockOnly_data()
    {
        QTest::addColumn<bool>("vip");
        QTest::newRow("VIP") << true;
        QTest::newRow("not VIP") << false;
    }

    void theVipGlowPulsesOnTheSlowClockOnly()
    {
        QFETCH(bool, vip);
        PlayableItem item = revealedItem(1, u"dj"_s);
        item.extras.insert(extras::isVip, vip);
        QVERIFY(startPlaying(*env, {item}, 0));
        const int timersBefore = env->scheduler->pendingCount();
        show();
        auto *glow = screen->property("glow").value<QObject *>();
        QVERIFY(glow);
        QCOMPARE(env->scheduler->pendingCount(), timersBefore + (vip ? 1 : 0));
        env->scheduler->advance(1s);
        QCOMPARE(glow->property("spread").toReal(), vip ? 5.0 : 0.0);
        env->scheduler->advance(1s);
        QCOMPARE(glow->property("spread").toReal(), vip ? 10.0 : 0.0);
        QCOMPARE(qRound(glow->property("glowOpacity").toReal() * 255), vip ? 204 : 0);
    }

    void bareArrowKeysSeekTenSeconds()
    {
        QVERIFY(startPlaying(*env, {revealedItem(1, u"dj"_s)}, 0));
        env->audio->emitDuration(60s);
        env->audio->emitPosition(30s);
        show();
        QTest::keyClick(harness->window(), Qt::Key_Right);
        QTRY_COMPARE(env->audio->seeks(), QList<Milliseconds>{40s});
        // Alt+Left is the back navigation's, not a seek; the next key is the sentinel.
        QTest::keyClick(harness->window(), Qt::Key_Left, Qt::AltModifier);
        // A click on the volume slider leaves the arrows with the page.
        click(harness->window(), item(u"volumeSlider"_s));
        QTest::keyClick(harness->window(), Qt::Key_Left);
        QTRY_COMPARE(env->audio->seeks(), (QList<Milliseconds>{40s, 20s}));
    }

    void aWideWindowPutsTheCoverBesideTheControls_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("beside");
        QTest::newRow("smallest") << QSize(400, 560) << false;
        QTest::newRow("tall and narrow") << QSize(600, 900) << false;
        QTest::newRow("first opening") << QSize(1000, 700) << true;
        QTest::newRow("maximised full HD") << QSize(1920, 1080) << true;
    }

    void aWideWindowPutsTheCoverBesideTheControls()
    {
        QFETCH(QSize, size);
        QFETCH(bool, beside);
        QVERIFY(startPlaying(*env, {anonymousItem(1), anonymousItem(2)}, 0));
        show();
        harness->window()->resize(size);
        QTRY_COMPARE(screen->width(), qreal(size.width()));
        QQuickItem *cover = item(u"cover"_s);
        QQuickItem *controls = item(u"controls"_s);
        const QRectF coverBox = cover->mapRectToScene(QRectF(0, 0, cover->width(), cover->height()));
        const QRectF controlsBox = controls->mapRectToScene(QRectF(0, 0, controls->width(), controls->height()));
        QVERIFY2(coverBox.width() >= 100, "the cover keeps a size that shows");
        if (beside)
            QVERIFY(coverBox.right() < controlsBox.left());
        else
            QVERIFY(coverBox.bottom() < controlsBox.top());
        // Everything stays inside the window, centred, and the controls keep a reading width.
        QVERIFY(controlsBox.left() >= 0 && controlsBox.right() <= size.width());
        QVERIFY(controlsBox.bottom() <= size.height());
        QVERIFY(controlsBox.width() <= 720);
        QQuickItem *layout = item(u"playerLayout"_s);
        const QRectF layoutBox = layout->mapRectToScene(QRectF(0, 0, layout->width(), layout->height()));
        QVERIFY(qAbs(layoutBox.center().x() - size.width() / 2.0) <= 1);
    }
};

QTEST_MAIN(TestFullPlayerScreen)
#include "test_full_player_screen.moc"
