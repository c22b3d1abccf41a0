#include "listening_fixtures.h"
#include "record_json_samples.h"
#include "screen_fixture.h"
#include "service_test_support.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace sonovela;
using namespace sonovela::testing;

// A listener who only has a keyboard: every step below is a key event on the real window.
class TestKeyboardRoad : public QObject, private ScreenFixture {
    Q_OBJECT

    QQuickWindow *window() const { return harness->window(); }
    QQuickItem *focused() const { return window()->activeFocusItem(); }
    QObject *stack() const { return window()->property("stack").value<QObject *>(); }
    QQuickItem *topPage() const { return stack()->property("currentItem").value<QQuickItem *>(); }

    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { QTest::keyClick(window(), key, modifiers); }

    // Presses Tab until the control named `objectName` on the top page has the keyboard; false when
    // a whole round of the window's controls went by without it.
    [[nodiscard]] bool tabTo(const QString &objectName, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        if (!QTest::qWaitFor([this] { return !stack()->property("busy").toBool(); }))
            return false;
        for (int presses = 0; presses < 40; ++presses) {
            if (focused() && focused()->objectName() == objectName && topPage()->isAncestorOf(focused()))
                return true;
            press(Qt::Key_Tab, modifiers);
        }
        return false;
    }

    [[nodiscard]] bool focusIsInside(const QString &type) const
    {
        for (QQuickItem *item = focused(); item; item = item->parentItem()) {
            if (isOfType(item, type))
                return true;
        }
        return false;
    }

private Q_SLOTS:
    void init() { QVERIFY(startScreens()); }

    void cleanup() { finishScreens(); }

    void signInListenVoteBrowseAndSignOut()
    {
        env->server.answer("POST", u"/auth/login"_s, 200, R"({"access_token":"access-1","refresh_token":"refresh-1"})");
        env->server.answer("GET", u"/profile/me"_s, 200, R"({"id":1,"username":"oyente"})");
        env->server.answer("GET", u"/sessions"_s, 200, jsonArray({anonymousSessionJson(1, u"House"_s), anonymousSessionJson(2)}));
        serveStreams(*env, {anonymousItem(1), anonymousItem(2)});
        QVERIFY(harness->showRootView(u"MyApp"_s));

        // Sign in: the form starts in the e-mail field; Tab moves on, Enter submits.
        QTRY_VERIFY(focusIsInside(u"LoginScreen"_s));
        typeText(window(), u"ana@example.com");
        press(Qt::Key_Tab);
        typeText(window(), u"secreto");
        press(Qt::Key_Return);
        QTRY_VERIFY(findByType(topPage(), u"MainScreen"));

        // The first Tab reaches the first Discover row, with its focus ring; Enter plays it.
        QTRY_VERIFY(showsText(topPage(), u"Sesión 2"_s));
        press(Qt::Key_Tab);
        QTRY_VERIFY(focusIsInside(u"SessionRow"_s));
        QVERIFY(focused()->property("visualFocus").toBool() || focused()->hasActiveFocus());
        QCOMPARE(focused()->property("title").toString(), u"Sesión 1"_s);
        press(Qt::Key_Down);
        QCOMPARE(focused()->property("title").toString(), u"Sesión 2"_s);
        press(Qt::Key_Up);
        press(Qt::Key_Return);
        QTRY_VERIFY(player().state().isPlaying);

        // Tab goes on to the mini player, after the list; Enter opens the full player.
        press(Qt::Key_Tab);
        QTRY_VERIFY(isOfType(focused(), u"MiniPlayer"));
        press(Qt::Key_Return);
        QTRY_VERIFY(isOfType(topPage(), u"FullPlayerScreen"));
        QTRY_COMPARE(focused(), topPage());

        // Twenty minutes on the manual clock make it votable; the stars are one Tab stop, the
        // arrows pick, Enter chooses, and the send button follows.
        listenFor(*env, 1200);
        QTRY_VERIFY(findItem(topPage(), u"fullplayer_1"_s));
        QVERIFY(tabTo(u"star1"_s));
        for (int step = 0; step < 6; ++step)
            press(Qt::Key_Right);
        QCOMPARE(focused()->objectName(), u"star7"_s);
        press(Qt::Key_Return);
        QVERIFY(showsText(findItem(topPage(), u"fullplayer_1"_s), u"7/10"_s));
        env->server.answer("POST", u"/sessions/1/vote"_s, 201, R"({"message":"Voto registrado"})");
        env->server.answer("GET", u"/sessions/1/details"_s, 200,
                           detailsJson(1, u"Noche Larga"_s, u"dj_luna"_s, QString(), false));
        press(Qt::Key_Tab);
        QCOMPARE(focused()->objectName(), u"sendVote"_s);
        press(Qt::Key_Return);
        QTRY_VERIFY(showsText(topPage(), u"Noche Larga"_s));

        // Escape closes the player and gives the keyboard back to the mini player.
        press(Qt::Key_Escape);
        QTRY_VERIFY(findByType(topPage(), u"MainScreen"));
        QTRY_VERIFY(isOfType(focused(), u"MiniPlayer"));

        // The TOP 10 tab, then a card's DJ link: Tab walks into the focused card.
        env->server.answer("GET", u"/sessions/top10"_s, 200,
                           jsonArray({edited(samples::fullDetailedSession, {{u"dj_profile_picture_url"_s, {}}})}));
        env->server.answer("GET", u"/djs/9/profile"_s, 200, R"({"id":9,"username":"dj_nocturna","role":"dj"})");
        QVERIFY(tabTo(u"tab2"_s));
        press(Qt::Key_Space);
        QTRY_VERIFY(findByType(topPage(), u"Top10Screen"));
        // Tab passes over a list that is still loading: the card must be there first.
        QTRY_VERIFY(showsText(topPage(), u"Amanecer en Ibiza"_s));
        QVERIFY(tabTo(u"djAvatar"_s));
        QVERIFY(focusIsInside(u"SessionCard"_s));
        press(Qt::Key_Return);
        QTRY_VERIFY(isOfType(topPage(), u"DjProfileScreen"));
        QTRY_VERIFY(focusIsInside(u"DjProfileScreen"_s));
        press(Qt::Key_Escape);
        QTRY_VERIFY(findByType(topPage(), u"Top10Screen"));
        QTRY_VERIFY(focusIsInside(u"SessionCard"_s));
        QCOMPARE(focused()->objectName(), u"djAvatar"_s);
        QVERIFY(focused()->property("visualFocus").toBool());

        // The profile tab's sign-out button.
        QVERIFY(tabTo(u"tab3"_s));
        press(Qt::Key_Space);
        QTRY_VERIFY(findByType(topPage(), u"ProfileScreen"));
        QVERIFY(tabTo(u"signOutButton"_s));
        press(Qt::Key_Space);
        QTRY_VERIFY(findByType(topPage(), u"LoginScreen"));
    }

    // A mouse click on a tab leaves the keyboard where it was, so Space still plays and pauses.
    void aClickedTabKeepsSpaceForPlayback()
    {
        QVERIFY(env->startSignedIn());
        env->server.answer("GET", u"/sessions"_s, 200, jsonArray({anonymousSessionJson(1)}));
        env->server.answer("GET", u"/users/me/sessions/pending-rating"_s, 200, "[]");
        QVERIFY(startPlaying(*env, {anonymousItem(1)}, 0));
        QVERIFY(harness->showRootView(u"MyApp"_s));
        QTRY_VERIFY(findByType(topPage(), u"MainScreen"));
        click(window(), findItem(topPage(), u"tab1"_s));
        QTRY_VERIFY(findByType(topPage(), u"MyListsScreen"));
        press(Qt::Key_Space);
        QTRY_VERIFY(!player().state().isPlaying);
        press(Qt::Key_Space);
        QTRY_VERIFY(player().state().isPlaying);
    }

    // A page opened with the mouse gives the keyboard back without a focus ring: a ring is for
    // those who move by keys.
    void aPageOpenedByClickReturnsFocusWithoutRing()
    {
        QVERIFY(env->startSignedIn(samples::fullUser));
        env->server.answer("GET", u"/sessions"_s, 200, "[]");
        env->server.answer("GET", u"/achievements"_s, 200, "[]");
        env->server.answer("GET", u"/profile/me/dj/my-sessions"_s, 200, "[]");
        QVERIFY(harness->showRootView(u"MyApp"_s));
        QTRY_VERIFY(findByType(topPage(), u"MainScreen"));
        click(window(), findItem(topPage(), u"tab3"_s));
        QTRY_VERIFY(findByType(topPage(), u"ProfileScreen"));
        QQuickItem *row = nullptr;
        QTRY_VERIFY((row = findItem(window()->contentItem(), u"achievementsRow"_s)) && row->isVisible());
        click(window(), row);
        QTRY_VERIFY(isOfType(topPage(), u"AchievementsScreen"));
        press(Qt::Key_Escape);
        QTRY_VERIFY(findByType(topPage(), u"ProfileScreen"));
        QTRY_COMPARE(focused()->objectName(), u"achievementsRow"_s);
        QVERIFY(!focused()->property("visualFocus").toBool());
    }
};

QTEST_MAIN(TestKeyboardRoad)
#include "test_keyboard_road.moc"
