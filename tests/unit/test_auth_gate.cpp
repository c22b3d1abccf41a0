/*
 * Checks, with one row per status, which home AuthGate::homeFor() chooses, calling it statically
 * so that no gate or application object is needed.
 */
#include "app/auth_gate.h"

#include <QTest>

using namespace sonovela;

Q_DECLARE_METATYPE(sonovela::AuthStatus)

class TestAuthGate : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void eachStatusChoosesItsHome_data()
    {
        QTest::addColumn<AuthStatus>("status");
        QTest::addColumn<AuthGate::Home>("home");
        // Unknown shares the loading home, so the login screen does not appear before the sign-in
        // check has an answer.
        QTest::newRow("unknown") << AuthStatus::unknown << AuthGate::Home::Loading;
        QTest::newRow("loading") << AuthStatus::loading << AuthGate::Home::Loading;
        QTest::newRow("unauthenticated") << AuthStatus::unauthenticated << AuthGate::Home::Login;
        QTest::newRow("authenticated") << AuthStatus::authenticated << AuthGate::Home::Main;
    }

    void eachStatusChoosesItsHome()
    {
        QFETCH(AuthStatus, status);
        QFETCH(AuthGate::Home, home);
        QCOMPARE(AuthGate::homeFor(status), home);
    }
};

QTEST_APPLESS_MAIN(TestAuthGate)
#include "test_auth_gate.moc"
