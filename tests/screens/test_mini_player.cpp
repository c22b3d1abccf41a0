#include "core/core_providers.h"
#include "listening_fixtures.h"
#include "screen_fixture.h"
#include "services/player/player_notifier.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace sonovela;
using namespace sonovela::testing;

// The mini player as the main screen shows it, in its slot above the navigation bar.
class TestMiniPlayer : public QObject, private ScreenFixture {
    Q_OBJECT

    QQuickItem *bar() { return findItem(screen, u"miniPlayerSlot"_s)->property("item").value<QQuickItem *>(); }
    // The bar exists and the slot has made room for it.
    bool barIsShown()
    {
        return bar() && bar()->height() > 0 && findItem(screen, u"miniPlayerSlot"_s)->height() == bar()->height();
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(startScreens(Start::SignedIn));
        env->server.answer("GET", u"/sessions"_s, 200, "[]");
        QVERIFY(showScreen(u"MainScreen"_s));
    }

    void cleanup() { finishScreens(); }

    void appearsWithASessionCallsToVoteAndGoesOnStop()
    {
        QVERIFY(!bar());
        QVERIFY(startPlaying(*env, {anonymousItem(1)}, 0));
        QTRY_VERIFY(barIsShown());
        QVERIFY(showsText(bar(), u"Sesión 1"_s));
        QVERIFY(!findItem(bar(), u"miniSecondLine"_s)->isVisible());
        QCOMPARE(findItem(bar(), u"miniPlayPause"_s)->property("iconName").toString(), u"pause_circle_filled"_s);
        QVERIFY2(controlsWithoutAccessibleName(bar()).isEmpty(), qPrintable(controlsWithoutAccessibleName(bar()).join(u", ")));
        const qreal oneRow = bar()->height();

        listenFor(*env, 1200);
        QTRY_VERIFY(showsText(bar(), u"¡Vota ahora!"_s));
        QVERIFY(findItem(bar(), u"miniplayer_1"_s));
        // The bar grows by the star row over its animation, and the slot with it.
        QVERIFY(bar()->height() < oneRow + 20);
        QTRY_VERIFY(bar()->height() > oneRow + 20);
        QTRY_COMPARE(findItem(screen, u"miniPlayerSlot"_s)->height(), bar()->height());

        click(harness->window(), findItem(bar(), u"miniClose"_s));
        QTRY_VERIFY(!player().state().currentSessionId);
        QTRY_VERIFY(!bar());
    }

    void aTapOnTheBarOpensTheFullPlayerAndSpaceToggles()
    {
        QVERIFY(startPlaying(*env, {anonymousItem(1)}, 0));
        QTRY_VERIFY(barIsShown());
        QSignalSpy pushes(&env->container.read(navigatorProvider), &Navigator::pushRequested);
        click(harness->window(), findItem(bar(), u"miniTitle"_s));
        QCOMPARE(pushes.size(), 1);
        QCOMPARE(pushes[0][0].toString(), u"FullPlayerScreen"_s);

        QTest::keyClick(harness->window(), Qt::Key_Space);
        QTRY_VERIFY(!player().state().isPlaying);
        QTest::keyClick(harness->window(), Qt::Key_Space);
        QTRY_VERIFY(player().state().isPlaying);
    }
};

QTEST_MAIN(TestMiniPlayer)
#include "test_mini_player.moc"
