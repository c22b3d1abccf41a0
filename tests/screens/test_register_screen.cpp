#include "core/core_providers.h"
#include "screen_fixture.h"
#include "test_environment.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace sonovela;
using namespace sonovela::testing;

class TestRegisterScreen : public QObject, private ScreenFixture {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        QVERIFY(startScreens());
        QVERIFY(showScreen(u"RegisterScreen"_s));
    }

    void cleanup() { finishScreens(); }

    void showsEveryElementWithAnAccessibleName()
    {
        for (const QString &text :
             {u"Crear Cuenta"_s, u"Nombre de Usuario"_s, u"Email"_s, u"Contraseña"_s, u"Confirmar Contraseña"_s, u"¿Eres DJ?"_s,
              u"Registrarse"_s, u"¿Ya tienes cuenta? Inicia Sesión"_s})
            QVERIFY2(showsText(screen, text), qPrintable(text));
        QCOMPARE(item(u"usernameField"_s)->property("iconName").toString(), u"person"_s);
        QCOMPARE(item(u"confirmationField"_s)->property("iconName").toString(), u"lock"_s);
        QVERIFY2(controlsWithoutAccessibleName(screen).isEmpty(), qPrintable(controlsWithoutAccessibleName(screen).join(u", ")));
        QCOMPARE(harness->window()->activeFocusItem(), item(u"usernameField"_s)->property("input").value<QQuickItem *>());
    }

    void djSwitchTogglesTheValueAndItsIcon()
    {
        QQuickItem *icon = findItem(item(u"djSwitch"_s), u"switchRowIcon"_s);
        QCOMPARE(icon->property("name").toString(), u"person_search"_s);
        click(harness->window(), item(u"djSwitch"_s));
        QCOMPARE(icon->property("name").toString(), u"album"_s);
        QVERIFY(screen->property("viewModel").value<QObject *>()->property("isDj").toBool());
    }

    void submitShowsTheValidationErrorOfEachField()
    {
        QQuickWindow *window = harness->window();
        typeText(window, u"ana"_s);
        QTest::keyClick(window, Qt::Key_Tab);
        typeText(window, u"ana@example"_s);
        QTest::keyClick(window, Qt::Key_Tab);
        typeText(window, u"12345"_s);
        QVERIFY(!showsText(screen, u"Mínimo 6 caracteres"_s));
        click(window, item(u"registerButton"_s));
        QVERIFY(showsText(screen, u"Email no válido"_s));
        QVERIFY(showsText(screen, u"Mínimo 6 caracteres"_s));
        QVERIFY(showsText(screen, u"Confirma tu contraseña"_s));
        QVERIFY(!showsText(screen, u"Introduce un nombre de usuario"_s));
        QVERIFY(env->server.requests().isEmpty());
    }

    void linkAndBackButtonReturnToTheLoginScreen()
    {
        QSignalSpy pops(&env->container.read(navigatorProvider), &Navigator::popRequested);
        click(harness->window(), item(u"loginLink"_s));
        QCOMPARE(pops.count(), 1);
        QQuickItem *back = findItem(screen, u"backButton"_s);
        QVERIFY(back && back->isVisible());
        click(harness->window(), back);
        QCOMPARE(pops.count(), 2);
    }
};

QTEST_MAIN(TestRegisterScreen)
#include "test_register_screen.moc"
