#include "core/core_providers.h"
#include "screen_fixture.h"
#include "listening_fixtures.h"
#include "services/auth_notifier.h"
#include "services/desktop/desktop_window.h"
#include "services/desktop/orderly_quit.h"
#include "test_environment.h"

#include <QColor>
#include <QPointer>
#include <QQmlExpression>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace sonovela;
using namespace sonovela::testing;

class TestMyApp : public QObject, private ScreenFixture {
    Q_OBJECT

    QQuickItem *home() const { return findItem(harness->window(), u"homeLoader"_s)->property("item").value<QQuickItem *>(); }
    QObject *stack() const { return harness->window()->property("stack").value<QObject *>(); }

    QQuickWindow *start() { return harness->showRootView(u"MyApp"_s); }

    QQuickItem *topPage() const { return stack()->property("currentItem").value<QQuickItem *>(); }
    QQuickItem *pagePlayerSlot() const { return findItem(harness->window(), u"pagePlayerSlot"_s); }
    QQuickItem *pagePlayer() const { return pagePlayerSlot()->property("item").value<QQuickItem *>(); }

    // The mini player sits at the window's foot, below the page on top, which it does not cover.
    bool miniPlayerIsUnderThePage() const
    {
        const QQuickItem *slot = pagePlayerSlot();
        const QQuickItem *bar = pagePlayer();
        const qreal windowHeight = harness->window()->height();
        return bar && slot->isVisible() && bar->height() > 0 && slot->height() == bar->height()
               && slot->mapToScene(QPointF(0, slot->height())).y() == windowHeight
               && topPage()->mapToScene(QPointF(0, topPage()->height())).y() == windowHeight - slot->height();
    }

    void signedInHome()
    {
        QVERIFY(env->startSignedIn());
        QVERIFY(start());
        QTRY_VERIFY(findByType(home(), u"MainScreen"));
    }

private Q_SLOTS:
    void init() { QVERIFY(startScreens()); }

    void cleanup() { finishScreens(); }

    void signedOutUserGetsTheLoginScreenOverTheBackdrop()
    {
        QQuickWindow *window = start();
        QVERIFY(window);
        QCOMPARE(window->title(), u"Sonovela"_s);
        QTRY_VERIFY(findByType(home(), u"LoginScreen"));
        QVERIFY(isOfType(home(), u"AnimatedGradientBackground"));
    }

    void loadingScreenShowsWhileTheStoredSignInIsChecked()
    {
        env->signIn();
        env->server.enqueue("GET", u"/profile/me"_s, {.status = 200, .body = "{}", .held = true});
        QVERIFY(start());
        QVERIFY(findByType(home(), u"InitialLoadingScreen"));
        QVERIFY(showsText(home(), u"Verificando estado..."_s));
        env->server.release();
        QTRY_VERIFY(findByType(home(), u"MainScreen"));
    }

    void signingOutReplacesTheMainScreenByTheLoginScreen()
    {
        env->signIn();
        env->server.answer("GET", u"/profile/me"_s, 200, "{}");
        QVERIFY(start());
        QTRY_VERIFY(findByType(home(), u"MainScreen"));
        QPointer<QQuickItem> mainScreen = home();

        await(env->container.read(authStateProvider).logout());
        QVERIFY(findByType(home(), u"LoginScreen"));
        QTRY_VERIFY(mainScreen.isNull());
    }

    void registrationIsPushedAndASuccessPopsBackWithAGreenSnackBar()
    {
        env->server.answer("POST", u"/auth/register"_s, 201, R"({"user":{"id":1},"message":"Usuario registrado."})");
        QVERIFY(start());
        QTRY_VERIFY(findByType(home(), u"LoginScreen"));
        env->container.read(navigatorProvider).push(u"RegisterScreen"_s);
        QCOMPARE(stack()->property("depth").toInt(), 2);
        auto *registration = stack()->property("currentItem").value<QQuickItem *>();
        QVERIFY(findByType(registration, u"RegisterScreen"));

        QObject *form = registration->property("viewModel").value<QObject *>();
        form->setProperty("username", u"ana"_s);
        form->setProperty("email", u"ana@example.com"_s);
        form->setProperty("password", u"secreto"_s);
        form->setProperty("confirmation", u"secreto"_s);
        QMetaObject::invokeMethod(form, "submit");

        QTRY_COMPARE(stack()->property("depth").toInt(), 1);
        QQuickItem *snackBar = findItem(harness->window(), u"snackBar"_s);
        QVERIFY(showsText(snackBar, u"Usuario registrado."_s));
        QCOMPARE(snackBar->property("color").value<QColor>(), QColor(0x2E, 0x7D, 0x32));
    }

    // A snack bar floats: centred, at most 600 px wide, 16 px above the navigation bar (and the mini
    // player), so the buttons beside it stay free.
    void snackBarsFloatCentredAboveTheBars_data()
    {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<qreal>("barWidth");
        QTest::newRow("narrowest window") << 400 << 368.0;
        QTest::newRow("first size") << 1000 << 600.0;
        QTest::newRow("full HD") << 1920 << 600.0;
    }

    void snackBarsFloatCentredAboveTheBars()
    {
        QFETCH(int, windowWidth);
        QFETCH(qreal, barWidth);
        signedInHome();
        QQuickWindow *window = harness->window();
        window->resize(windowWidth, 700);
        env->container.read(messengerProvider).show(u"¡Perfil actualizado con éxito!"_s, Messenger::Kind::Success);
        QQuickItem *bar = findItem(window, u"snackBar"_s);
        const qreal barsBelow = home()->property("snackBarInset").toReal();
        QVERIFY(barsBelow > 0);
        // It slides in.
        QTRY_COMPARE(bar->mapToScene(QPointF(0, bar->height())).y(), window->height() - barsBelow - 16);
        QCOMPARE(bar->width(), barWidth);
        QCOMPARE(bar->mapToScene(QPointF(bar->width() / 2, 0)).x(), windowWidth / 2.0);
    }

    void closingTheRegistrationGivesTheKeyboardBackToTheLoginForm()
    {
        QQuickWindow *window = start();
        QTRY_VERIFY(findByType(home(), u"LoginScreen"));
        env->container.read(navigatorProvider).push(u"RegisterScreen"_s);
        env->container.read(navigatorProvider).pop();
        QQuickItem *email = findItem(home(), u"emailField"_s)->property("input").value<QQuickItem *>();
        QTRY_COMPARE(window->activeFocusItem(), email);
    }

    void pagesPushedOverTheHomeGoWhenTheSignInChanges()
    {
        env->server.answer("POST", u"/auth/login"_s, 200, R"({"access_token":"access-1234","refresh_token":"refresh-1234"})");
        QVERIFY(start());
        QTRY_VERIFY(findByType(home(), u"LoginScreen"));
        env->container.read(navigatorProvider).push(u"RegisterScreen"_s);
        QCOMPARE(stack()->property("depth").toInt(), 2);

        await(env->container.read(authStateProvider).login(u"ana@example.com"_s, u"secreto"_s));
        QCOMPARE(stack()->property("depth").toInt(), 1);
        QVERIFY(findByType(home(), u"MainScreen"));
    }

    void escapeAltLeftAndTheMouseBackButtonCloseThePushedPage_data()
    {
        QTest::addColumn<QString>("gesture");
        QTest::newRow("Escape") << u"Escape"_s;
        QTest::newRow("Alt+Left") << u"Alt+Left"_s;
        QTest::newRow("mouse back button") << u"mouse"_s;
    }

    void escapeAltLeftAndTheMouseBackButtonCloseThePushedPage()
    {
        QFETCH(QString, gesture);
        QQuickWindow *window = start();
        QTRY_VERIFY(findByType(home(), u"LoginScreen"));
        const auto goBack = [&] {
            if (gesture == u"Escape")
                QTest::keyClick(window, Qt::Key_Escape);
            else if (gesture == u"Alt+Left")
                QTest::keyClick(window, Qt::Key_Left, Qt::AltModifier);
            else
                QTest::mouseClick(window, Qt::BackButton, {}, QPoint(window->width() / 2, window->height() / 2));
        };
        env->container.read(navigatorProvider).push(u"RegisterScreen"_s);
        QCOMPARE(stack()->property("depth").toInt(), 2);

        goBack();
        QTRY_COMPARE(stack()->property("depth").toInt(), 1);
        // With no page pushed the gesture changes nothing.
        goBack();
        QCoreApplication::processEvents();
        QCOMPARE(stack()->property("depth").toInt(), 1);
        QVERIFY(findByType(home(), u"LoginScreen"));
    }

    void aPageThatCannotGoBackNowStays()
    {
        QQuickWindow *window = start();
        QTRY_VERIFY(findByType(home(), u"LoginScreen"));
        QQmlExpression push(qmlContext(stack()), stack(),
                            u"push(Qt.createQmlObject('import QtQuick; Item { property bool canGoBack: false }', this))"_s);
        push.evaluate();
        QVERIFY2(!push.hasError(), qPrintable(push.error().toString()));
        QCOMPARE(stack()->property("depth").toInt(), 2);
        auto *page = stack()->property("currentItem").value<QQuickItem *>();

        QTest::keyClick(window, Qt::Key_Escape);
        QTest::mouseClick(window, Qt::BackButton, {}, QPoint(window->width() / 2, window->height() / 2));
        QCoreApplication::processEvents();
        QCOMPARE(stack()->property("depth").toInt(), 2);

        page->setProperty("canGoBack", true);
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_COMPARE(stack()->property("depth").toInt(), 1);
    }

    void ctrlQAndClosingTheWindowQuitTheNormalWay_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("Ctrl+Q") << true;
        QTest::newRow("closing the window") << false;
    }

    void ctrlQAndClosingTheWindowQuitTheNormalWay()
    {
        QFETCH(bool, byKey);
        signedInHome();
        if (QTest::currentTestFailed())
            return;
        QVERIFY(startPlaying(*env, {anonymousItem(1)}, 0));
        env->audio->emitPosition(33s);
        QSignalSpy ready(&env->container.read(orderlyQuitProvider), &OrderlyQuit::readyToQuit);
        if (byKey)
            QTest::keyClick(harness->window(), Qt::Key_Q, Qt::ControlModifier);
        else
            harness->window()->close();
        QTRY_COMPARE(ready.size(), 1);
        const auto saves = env->server.requestsTo("POST", u"/users/me/sessions/1/progress"_s);
        QCOMPARE(saves.size(), 1);
        QCOMPARE(saves.first().body, QByteArray(R"({"progress_ms":33000})"));
        QVERIFY(!env->container.read(playerProvider).state().currentSessionId);
        // The window waited for the stop; once it went out, the window may close.
        QVERIFY(harness->window()->isVisible());
        QVERIFY(harness->window()->close());
    }

    void theWindowTellsWhetherItIsActiveAndComesForwardWhenAsked()
    {
        signedInHome();
        if (QTest::currentTestFailed())
            return;
        DesktopWindow &window = env->container.read(desktopWindowProvider);
        QTRY_VERIFY(window.isActive());
        harness->window()->setVisibility(QWindow::Minimized);
        QTRY_COMPARE(harness->window()->visibility(), QWindow::Minimized);
        window.raise();
        QTRY_COMPARE(harness->window()->visibility(), QWindow::Windowed);
    }

    void pagesOverTheMainScreenKeepTheMiniPlayerAndItsCallToVote()
    {
        signedInHome();
        if (QTest::currentTestFailed())
            return;
        QVERIFY(startPlaying(*env, {anonymousItem(1)}, 0));
        // The main screen shows its own, above its tab bar.
        QVERIFY(!pagePlayerSlot()->isVisible());
        Navigator &navigator = env->container.read(navigatorProvider);

        navigator.push(u"StartedSessionsScreen"_s);
        QTRY_VERIFY(miniPlayerIsUnderThePage());
        QVERIFY(showsText(pagePlayer(), u"Sesión 1"_s));
        listenFor(*env, 1200);
        QTRY_VERIFY(showsText(pagePlayer(), u"¡Vota ahora!"_s));
        QVERIFY(findItem(pagePlayer(), u"miniplayer_1"_s));

        // A page over that one keeps it; the full player covers it.
        navigator.push(u"DiscoveredSessionsScreen"_s);
        QTRY_VERIFY(miniPlayerIsUnderThePage());
        navigator.push(u"FullPlayerScreen"_s);
        QVERIFY(!pagePlayerSlot()->isVisible());
        QCOMPARE(topPage()->height(), harness->window()->height());
        navigator.pop();
        QTRY_VERIFY(miniPlayerIsUnderThePage());

        navigator.popToFirst();
        QVERIFY(!pagePlayerSlot()->isVisible());
    }

    void noMiniPlayerOverTheLoginScreen()
    {
        QVERIFY(start());
        QTRY_VERIFY(findByType(home(), u"LoginScreen"));
        QVERIFY(startPlaying(*env, {anonymousItem(1)}, 0));
        env->container.read(navigatorProvider).push(u"RegisterScreen"_s);
        QTRY_VERIFY(!stack()->property("busy").toBool());
        QVERIFY(!pagePlayerSlot()->isVisible());
        QCOMPARE(topPage()->height(), harness->window()->height());
    }

    // On a pushed page the mini player comes after the page's controls; Enter opens the full player,
    // and closing it gives the keyboard back to the bar.
    void tabReachesThePagesMiniPlayerAndTheKeyboardComesBackToIt()
    {
        signedInHome();
        if (QTest::currentTestFailed())
            return;
        QVERIFY(startPlaying(*env, {anonymousItem(1)}, 0));
        env->container.read(navigatorProvider).push(u"StartedSessionsScreen"_s);
        QTRY_VERIFY(miniPlayerIsUnderThePage());
        QQuickWindow *window = harness->window();
        for (int presses = 0; presses < 20 && window->activeFocusItem() != pagePlayer(); ++presses)
            QTest::keyClick(window, Qt::Key_Tab);
        QCOMPARE(window->activeFocusItem(), pagePlayer());
        QVERIFY(findItem(pagePlayer(), u"miniPlayerFocusRing"_s)->isVisible());

        QTest::keyClick(window, Qt::Key_Return);
        QTRY_VERIFY(findByType(topPage(), u"FullPlayerScreen"));
        QTRY_VERIFY(!stack()->property("busy").toBool());
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(findByType(topPage(), u"StartedSessionsScreen"));
        QTRY_COMPARE(window->activeFocusItem(), pagePlayer());
    }

    void aRepeatedPushOpensNoSecondPage()
    {
        signedInHome();
        if (QTest::currentTestFailed())
            return;
        Navigator &navigator = env->container.read(navigatorProvider);
        navigator.push(u"FullPlayerScreen"_s);
        navigator.push(u"FullPlayerScreen"_s);
        QCOMPARE(stack()->property("depth").toInt(), 2);
        navigator.push(u"RegisterScreen"_s);
        QCOMPARE(stack()->property("depth").toInt(), 3);
        // Only the page on top counts: the same screen over another page opens again.
        navigator.push(u"FullPlayerScreen"_s);
        QCOMPARE(stack()->property("depth").toInt(), 4);
    }
};

QTEST_MAIN(TestMyApp)
#include "test_my_app.moc"
