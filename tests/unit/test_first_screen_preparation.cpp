#include "app/first_screen_preparation.h"
#include "features/discover/discover_view_model.h"
#include "listening_fixtures.h"
#include "service_test_support.h"
#include "services/auth_notifier.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace sonovela;
using namespace sonovela::testing;

class TestFirstScreenPreparation : public QObject {
    Q_OBJECT

    static constexpr Milliseconds patience = 200ms;

    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<FirstScreenPreparation> preparation;

    void answerProfile() { env->server.answer("GET", u"/profile/me"_s, 200, R"({"id":1,"username":"oyente"})"); }

    void answerTwoSessions()
    {
        env->server.answer("GET", u"/sessions"_s, 200, jsonArray({anonymousSessionJson(1), anonymousSessionJson(2)}));
    }

    // Starts the preparation and waits (bounded) for it to be ready, without moving the clock.
    [[nodiscard]] bool readyWithoutPatience()
    {
        QSignalSpy ready(preparation.get(), &FirstScreenPreparation::ready);
        preparation->start();
        return ready.count() == 1 || ready.wait(5000);
    }

private Q_SLOTS:
    void init()
    {
        env = std::make_unique<TestEnvironment>();
        preparation = std::make_unique<FirstScreenPreparation>(env->container, patience);
    }

    void cleanup()
    {
        preparation.reset();
        QVERIFY(env->requestsEnded());
        env.reset();
    }

    void discoverBuiltAfterAValidSignInShowsItsRowsAtOnce()
    {
        env->signIn();
        answerProfile();
        answerTwoSessions();
        QSignalSpy signedIn(preparation.get(), &FirstScreenPreparation::signedIn);
        QVERIFY(readyWithoutPatience());
        QCOMPARE(env->container.read(authStateProvider).state(), AuthStatus::authenticated);
        QCOMPARE(signedIn.count(), 1);

        // The screen comes up within the same turn of the event loop: no loading state, no new request.
        DiscoverViewModel discover;
        discover.attach(env->container);
        QCOMPARE(discover.status(), ListStatus::Ready);
        QCOMPARE(discover.rows()->rowCount(), 2);
        preparation->release();
        QCOMPARE(discover.rows()->rowCount(), 2);
        QCOMPARE(env->server.requestsTo("GET", u"/sessions"_s).size(), 1);
    }

    void signedOutIsReadyWithoutAskingForTheList()
    {
        QSignalSpy signedIn(preparation.get(), &FirstScreenPreparation::signedIn);
        QVERIFY(readyWithoutPatience());
        QCOMPARE(env->container.read(authStateProvider).state(), AuthStatus::unauthenticated);
        QCOMPARE(signedIn.count(), 0);
        QVERIFY(env->server.requestsTo("GET", u"/sessions"_s).isEmpty());
    }

    void aListThatFailsIsReadyForDiscoverToShowItsError()
    {
        env->signIn();
        answerProfile();
        env->server.answer("GET", u"/sessions"_s, 500, R"({"error":"Fallo interno."})");
        QVERIFY(readyWithoutPatience());

        DiscoverViewModel discover;
        discover.attach(env->container);
        QCOMPARE(discover.status(), ListStatus::Error);
    }

    void aSlowAnswerMeetsThePatienceOnce_data()
    {
        QTest::addColumn<QString>("heldPath");
        QTest::newRow("profile check") << u"/profile/me"_s;
        QTest::newRow("Discover's list") << u"/sessions"_s;
    }

    void aSlowAnswerMeetsThePatienceOnce()
    {
        QFETCH(QString, heldPath);
        env->signIn();
        const bool listHeld = heldPath == u"/sessions"_s;
        if (listHeld) {
            answerProfile();
            env->server.enqueue("GET", heldPath, {.status = 200, .body = "[]", .held = true});
        } else {
            env->server.enqueue("GET", heldPath, {.status = 200, .body = R"({"id":1})", .held = true});
        }
        QSignalSpy ready(preparation.get(), &FirstScreenPreparation::ready);
        preparation->start();
        QTRY_COMPARE(env->server.requestsTo("GET", heldPath).size(), 1);

        env->scheduler->advance(patience - 1ms);
        QCoreApplication::processEvents();
        QCOMPARE(ready.count(), 0);
        env->scheduler->advance(1ms);
        QCOMPARE(ready.count(), 1);

        // What comes later is for the screens: no second window, and the list is theirs to ask for.
        env->server.release();
        QVERIFY(env->requestsEnded());
        QCOMPARE(ready.count(), 1);
        QCOMPARE(env->server.requestsTo("GET", u"/sessions"_s).size(), listHeld ? 1 : 0);
    }
};

QTEST_MAIN(TestFirstScreenPreparation)
#include "test_first_screen_preparation.moc"
