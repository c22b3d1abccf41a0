#include "core/core_providers.h"
#include "screen_fixture.h"
#include "services/auth_notifier.h"
#include "test_environment.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace sonovela;
using namespace sonovela::testing;

namespace {
const int passwordEchoMode = 2; // TextInput.Password: characters hidden

QQuickItem *inputOf(QQuickItem *field)
{
    return field->property("input").value<QQuickItem *>();
}

} // namespace

class TestLoginScreen : public QObject, private ScreenFixture {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        QVERIFY(startScreens());
        QVERIFY(showScreen(u"LoginScreen"_s));
    }

    void cleanup() { finishScreens(); }

    void showsEveryElementWithAnAccessibleName()
    {
        for (const QString &text : {u"Iniciar Sesión"_s, u"Bienvenido a Sonovela"_s, u"Email"_s, u"Contraseña"_s,
                                    u"¿No tienes cuenta? Regístrate aquí"_s})
            QVERIFY2(showsText(screen, text), qPrintable(text));
        QCOMPARE(item(u"emailField"_s)->property("iconName").toString(), u"email"_s);
        QCOMPARE(item(u"passwordField"_s)->property("iconName").toString(), u"lock"_s);
        QCOMPARE(inputOf(item(u"passwordField"_s))->property("echoMode").toInt(), passwordEchoMode);
        QVERIFY(!item(u"errorText"_s)->isVisible());
        QVERIFY2(controlsWithoutAccessibleName(screen).isEmpty(), qPrintable(controlsWithoutAccessibleName(screen).join(u", ")));
    }

    void keyboardFocusStartsInEmailTabMovesOnAndEnterSubmits()
    {
        env->server.answer("POST", u"/auth/login"_s, 401, R"({"error":"Usuario o contraseña incorrectos."})");
        QQuickWindow *window = harness->window();
        QCOMPARE(window->activeFocusItem(), inputOf(item(u"emailField"_s)));
        typeText(window, u"ana@example.com"_s);
        QTest::keyClick(window, Qt::Key_Tab);
        QCOMPARE(window->activeFocusItem(), inputOf(item(u"passwordField"_s)));
        typeText(window, u"mala"_s);
        QTest::keyClick(window, Qt::Key_Return);

        QTRY_VERIFY(item(u"errorText"_s)->isVisible());
        QVERIFY(showsText(screen, u"Usuario o contraseña incorrectos."_s));
        const auto requests = env->server.requestsTo("POST", u"/auth/login"_s);
        QCOMPARE(requests.size(), 1);
        QCOMPARE(QJsonDocument::fromJson(requests[0].body).object().value(u"email"_s).toString(), u"ana@example.com"_s);

        // Typing again removes the refusal.
        QTest::keyClick(window, Qt::Key_Tab, Qt::ShiftModifier);
        QTest::keyClick(window, Qt::Key_M);
        QVERIFY(!item(u"errorText"_s)->isVisible());
    }

    void fieldsAreValidatedOnlyOnSubmit()
    {
        QQuickWindow *window = harness->window();
        typeText(window, u"ana"_s);
        QVERIFY(!showsText(screen, u"Por favor, introduce un email válido"_s));
        click(window, item(u"loginButton"_s));
        QVERIFY(showsText(screen, u"Por favor, introduce un email válido"_s));
        QVERIFY(showsText(screen, u"Por favor, introduce tu contraseña"_s));
        QVERIFY(env->server.requests().isEmpty());
    }

    void whileSigningInAProgressIndicatorReplacesTheButtonAndTheLinkIsDisabled()
    {
        env->server.enqueue(
            "POST", u"/auth/login"_s,
            {.status = 200, .body = R"({"access_token":"access-1234","refresh_token":"refresh-1234"})", .held = true});
        QQuickWindow *window = harness->window();
        typeText(window, u"ana@example.com"_s);
        QTest::keyClick(window, Qt::Key_Tab);
        typeText(window, u"secreto"_s);
        click(window, item(u"loginButton"_s));

        QQuickItem *button = item(u"loginButton"_s)->property("button").value<QQuickItem *>();
        QVERIFY(!button->isVisible());
        QVERIFY(!item(u"registerLink"_s)->isEnabled());
        QSignalSpy pushes(&env->container.read(navigatorProvider), &Navigator::pushRequested);
        click(window, item(u"registerLink"_s));
        QCOMPARE(pushes.count(), 0);

        env->server.release();
        QTRY_COMPARE(env->container.read(authStateProvider).state(), AuthStatus::authenticated);
        QTRY_VERIFY(button->isVisible());
    }

    void registrationLinkOpensTheRegistrationScreen()
    {
        QSignalSpy pushes(&env->container.read(navigatorProvider), &Navigator::pushRequested);
        click(harness->window(), item(u"registerLink"_s));
        QCOMPARE(pushes.count(), 1);
        QCOMPARE(pushes[0][0].toString(), u"RegisterScreen"_s);
    }
};

QTEST_MAIN(TestLoginScreen)
#include "test_login_screen.moc"
