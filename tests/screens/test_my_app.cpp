#include "core/core_providers.h"
#include "screen_fixture.h"
#include "services/auth_service.h"
#include "test_environment.h"

#include <QColor>
#include <QPointer>
#include <QQuickItem>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace sonovela;
using namespace sonovela::testing;

class TestMyApp : public QObject, private ScreenFixture {
    Q_OBJECT

    QQuickItem *home() const
    {
        return findItem(harness->window(), u"homeLoader"_s)->property("item").value<QQuickItem *>();
    }
    QObject *stack() const { return harness->window()->property("stack").value<QObject *>(); }

    QQuickWindow *start() { return harness->showRootView(u"MyApp"_s); }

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
        QCOMPARE(snackBar->property("color").value<QColor>(), QColor(0x4C, 0xAF, 0x50));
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
};

QTEST_MAIN(TestMyApp)
#include "test_my_app.moc"
