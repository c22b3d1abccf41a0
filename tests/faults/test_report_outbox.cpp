#include "collective_fixtures.h"
#include "core/core_providers.h"
#include "server_faults.h"
#include "services/auth_notifier.h"
#include "services/desktop/orderly_quit.h"
#include "services/report_outbox.h"
#include "services/session_service.h"
#include "widgets/inline_star_rating_view_model.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace sonovela;
using namespace sonovela::testing;

namespace {

const QString interactionPath = u"/users/me/sessions/7/interaction"_s;
const QString progressPath = u"/users/me/sessions/7/progress"_s;
const QString completedPath = u"/users/me/sessions/7/completed"_s;
const QString votePath = u"/sessions/7/vote"_s;
const FakeHttpServer::Answer busy{.status = 503, .body = R"({"error":"ocupado"})"};
const FakeHttpServer::Answer taken{.status = 200, .body = "{}"};

// The place of a request to the route among all requests, or -1.
qsizetype indexOf(const FakeHttpServer &server, const QByteArray &method, const QString &path, int occurrence = 0)
{
    const QList<FakeHttpServer::Request> requests = server.requests();
    for (qsizetype index = 0; index < requests.size(); ++index) {
        if (requests[index].method == method && requests[index].path == path && occurrence-- == 0)
            return index;
    }
    return -1;
}

// Moves the manual clock a second at a time until `done` holds or `span` has passed, each step only
// once every answer due has been handled: the client's time-outs run on the same clock. Tells
// whether `done` held.
[[nodiscard]] bool advanceServing(TestEnvironment &env, std::chrono::seconds span, const std::function<bool()> &done)
{
    for (auto passed = 0s; passed <= span; passed += 1s) {
        if (!env.requestsEnded())
            return false;
        if (done())
            return true;
        env.scheduler->advance(1s);
    }
    return false;
}

// Lets `span` pass as above; tells whether every step was served.
[[nodiscard]] bool letPass(TestEnvironment &env, std::chrono::seconds span)
{
    const qint64 end = env.scheduler->nowMs() + std::chrono::milliseconds(span).count();
    return advanceServing(env, span + 1s, [&] { return env.scheduler->nowMs() >= end; });
}

// Lets `span` pass as above; yields the virtual times (in seconds) at which requests to `path`
// reached the server.
QList<qint64> attemptTimes(TestEnvironment &env, const QString &path, std::chrono::seconds span)
{
    QList<qint64> times;
    qsizetype seen = 0;
    const qint64 end = env.scheduler->nowMs() + std::chrono::milliseconds(span).count();
    const auto noteAttempts = [&] {
        for (const qsizetype count = env.server.requestsTo("POST", path).size(); seen < count; ++seen)
            times << env.scheduler->nowMs() / 1000;
        return env.scheduler->nowMs() >= end;
    };
    if (!advanceServing(env, span + 1s, noteAttempts))
        return {-1};
    return times;
}

} // namespace

// The listening reports through the outbox, against a server that fails them the ways a real one does.
class TestReportOutbox : public QObject {
    Q_OBJECT

    SessionService &sessions(TestEnvironment &env) { return env.container.read(sessionServiceProvider); }

private Q_SLOTS:
    void passingFailureIsSentAgainOnceAndTheNextFollowsIt()
    {
        TestEnvironment env;
        QVERIFY(env.startSignedIn());
        env.server.enqueue("POST", interactionPath, busy);
        env.server.enqueue("POST", interactionPath, taken);
        env.server.answer("POST", completedPath, 200, "{}");

        sessions(env).recordSessionInteraction(u"7"_s, u"pending_rating_prompted"_s);
        QTRY_COMPARE(env.server.requestsTo("POST", interactionPath).size(), 1);
        QVERIFY(env.requestsEnded());
        // Made while the failed one waits to go again, the completion follows it.
        sessions(env).markSessionAsCompleted(u"7"_s);
        sendSentinel(env);
        QCOMPARE(env.server.requestsTo("POST", completedPath).size(), 0);

        QVERIFY(advanceServing(env, 5s, [&] { return env.server.requestsTo("POST", completedPath).size() == 1; }));
        QCOMPARE(env.server.requestsTo("POST", interactionPath).size(), 2);
        QVERIFY(indexOf(env.server, "POST", interactionPath, 1) < indexOf(env.server, "POST", completedPath));
        QVERIFY(letPass(env, 5min));
        QCOMPARE(env.server.requestsTo("POST", interactionPath).size(), 2);
        QCOMPARE(env.server.requestsTo("POST", completedPath).size(), 1);
        QVERIFY(noMoreRequests(env));
        QVERIFY(env.container.read(reportOutboxProvider).isEmpty());
    }

    void whichFailuresAreSentAgain_data()
    {
        QTest::addColumn<FakeHttpServer::Answer>("failure");
        QTest::addColumn<bool>("sentAgain");
        const auto status = [](int code) { return FakeHttpServer::Answer{.status = code, .body = R"({"error":"x"})"}; };
        QTest::newRow("503") << status(503) << true;
        QTest::newRow("500") << status(500) << true;
        QTest::newRow("408") << status(408) << true;
        QTest::newRow("429") << status(429) << true;
        QTest::newRow("answer cut off") << FakeHttpServer::Answer{.status = 200,
                                                                  .body = R"({"message":"registrado"})",
                                                                  .cutAt = 4}
                                        << true;
        QTest::newRow("400") << status(400) << false;
        QTest::newRow("404") << status(404) << false;
        QTest::newRow("422") << status(422) << false;
        QTest::newRow("409 without JSON") << FakeHttpServer::Answer{.status = 409, .body = "conflict"} << false;
    }

    void whichFailuresAreSentAgain()
    {
        QFETCH(FakeHttpServer::Answer, failure);
        QFETCH(bool, sentAgain);
        TestEnvironment env;
        QVERIFY(env.startSignedIn());
        env.server.enqueue("POST", progressPath, failure);
        env.server.enqueue("POST", progressPath, taken);

        sessions(env).updateSessionProgress(u"7"_s, 42000);
        QTRY_COMPARE(env.server.requestsTo("POST", progressPath).size(), 1);
        QVERIFY(letPass(env, 3min));

        QCOMPARE(env.server.requestsTo("POST", progressPath).size(), sentAgain ? 2 : 1);
        QVERIFY(noMoreRequests(env));
        QVERIFY(env.container.read(reportOutboxProvider).isEmpty());
    }

    // The broken servers of the fault table: each failure of a report is a passing one.
    void everyServerFaultIsSentAgain_data()
    {
        QTest::addColumn<ServerFault>("fault");
        for (ServerFault fault :
             {ServerFault::Silent, ServerFault::CutMidAnswer, ServerFault::StallMidAnswer, ServerFault::HtmlServerError})
            QTest::newRow(nameOf(fault)) << fault;
    }

    void everyServerFaultIsSentAgain()
    {
        QFETCH(ServerFault, fault);
        TestEnvironment env;
        QVERIFY(env.startSignedIn());
        injectFault(env.server, {"POST", completedPath}, fault);

        sessions(env).markSessionAsCompleted(u"7"_s);
        QTRY_COMPARE(env.server.requestsTo("POST", completedPath).size(), 1);
        if (needsTimeouts(fault))
            env.scheduler->advance(env.requestTimeout);
        QVERIFY(env.requestsEnded());
        const qsizetype attempts = env.server.requestsTo("POST", completedPath).size();
        env.scheduler->advance(ReportOutbox::firstPause);
        QTRY_VERIFY(env.server.requestsTo("POST", completedPath).size() > attempts);
        QVERIFY(!env.container.read(reportOutboxProvider).isEmpty());
    }

    void newerProgressReplacesTheUnsentOne()
    {
        TestEnvironment env;
        QVERIFY(env.startSignedIn());
        env.server.enqueue("POST", progressPath, busy);
        env.server.enqueue("POST", progressPath, taken);

        sessions(env).updateSessionProgress(u"7"_s, 15000);
        QTRY_COMPARE(env.server.requestsTo("POST", progressPath).size(), 1);
        QVERIFY(env.requestsEnded());
        sessions(env).updateSessionProgress(u"7"_s, 30000);
        sessions(env).updateSessionProgress(u"7"_s, 45000);
        QVERIFY(letPass(env, 3min));

        const QList<FakeHttpServer::Request> sent = env.server.requestsTo("POST", progressPath);
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent[0].body, QByteArray(R"({"progress_ms":15000})"));
        QCOMPARE(sent[1].body, QByteArray(R"({"progress_ms":45000})"));
        QVERIFY(noMoreRequests(env));
    }

    // Sent again at growing pauses, the last one before 15 minutes have passed, then dropped.
    void aReportIsSentAgainForAtMostFifteenMinutes()
    {
        TestEnvironment env;
        QVERIFY(env.startSignedIn());
        env.server.enqueue("POST", interactionPath, busy);

        sessions(env).recordSessionInteraction(u"7"_s, u"pending_rating_prompted"_s);
        const QList<qint64> times = attemptTimes(env, interactionPath, 20min);

        QList<qint64> expected{0, 2, 6, 14, 30, 62};
        while (expected.last() + 60 <= 15 * 60)
            expected << expected.last() + 60;
        QCOMPARE(times, expected);
        QVERIFY(env.container.read(reportOutboxProvider).isEmpty());
        QVERIFY(noMoreRequests(env));
    }

    void nothingOfAnEndedSignInIsSentAgain_data()
    {
        QTest::addColumn<bool>("signInAgain");
        QTest::newRow("sign-out") << false;
        QTest::newRow("sign-out and another sign-in") << true;
    }

    void nothingOfAnEndedSignInIsSentAgain()
    {
        QFETCH(bool, signInAgain);
        TestEnvironment env;
        QVERIFY(env.startSignedIn());
        env.server.enqueue("POST", interactionPath, busy);
        env.server.enqueue("POST", interactionPath, taken);
        env.server.answer("POST", u"/auth/login"_s, 200,
                          R"({"access_token":"access-token-2","refresh_token":"refresh-token-2"})");
        env.server.enqueue("POST", progressPath, busy);
        env.server.enqueue("POST", progressPath, taken);
        sessions(env).recordSessionInteraction(u"7"_s, u"pending_rating_prompted"_s);
        sessions(env).updateSessionProgress(u"7"_s, 60000);
        QTRY_COMPARE(env.server.requestsTo("POST", interactionPath).size(), 1);
        QTRY_COMPARE(env.server.requestsTo("POST", progressPath).size(), 1);
        QVERIFY(env.requestsEnded());

        AuthNotifier &auth = env.container.read(authStateProvider);
        await(auth.logout());
        if (signInAgain)
            await(auth.login(u"otra@example.com"_s, u"clave-secreta"_s));
        QVERIFY(letPass(env, 3min));

        QCOMPARE(env.server.requestsTo("POST", interactionPath).size(), 1);
        QCOMPARE(env.server.requestsTo("POST", progressPath).size(), 1);
        QVERIFY(env.container.read(reportOutboxProvider).isEmpty());
        QVERIFY(noMoreRequests(env));
    }

    void quittingSendsTheUnsentOnceMoreThenDropsThem_data()
    {
        QTest::addColumn<int>("lastStatus");
        QTest::newRow("taken") << 200;
        QTest::newRow("failing again") << 503;
    }

    void quittingSendsTheUnsentOnceMoreThenDropsThem()
    {
        QFETCH(int, lastStatus);
        TestEnvironment env;
        QVERIFY(env.startSignedIn());
        env.server.enqueue("POST", completedPath, busy);
        env.server.enqueue("POST", completedPath, {.status = lastStatus, .body = "{}"});
        sessions(env).markSessionAsCompleted(u"7"_s);
        QTRY_COMPARE(env.server.requestsTo("POST", completedPath).size(), 1);
        QVERIFY(env.requestsEnded());
        OrderlyQuit &quit = env.container.read(orderlyQuitProvider);
        QSignalSpy ready(&quit, &OrderlyQuit::readyToQuit);

        quit.quit();
        // Within the quit's limit, without waiting for the report's pause.
        QTRY_COMPARE(ready.size(), 1);
        QCOMPARE(env.server.requestsTo("POST", completedPath).size(), 2);
        QVERIFY(env.container.read(reportOutboxProvider).isEmpty());
        QVERIFY(letPass(env, 3min));
        QCOMPARE(env.server.requestsTo("POST", completedPath).size(), 2);
    }

    // The call to vote failed; the vote sends it again at once and goes out after its 200, the
    // rating control busy meanwhile.
    void theVoteWaitsForItsEvidence()
    {
        TestEnvironment env;
        QVERIFY(env.startSignedIn());
        env.server.enqueue("POST", interactionPath, busy);
        env.server.enqueue("POST", interactionPath, {.status = 200, .body = "{}", .held = true});
        env.server.answer("POST", votePath, 200, R"({"message":"Voto registrado"})");
        env.server.answer("GET", u"/sessions/7/details"_s, 500, R"({"error":"x"})");
        sessions(env).recordSessionInteraction(u"7"_s, u"pending_rating_prompted"_s);
        QTRY_COMPARE(env.server.requestsTo("POST", interactionPath).size(), 1);
        QVERIFY(env.requestsEnded());

        InlineStarRatingViewModel rating;
        rating.attach(env.container);
        rating.setSessionId(u"7"_s);
        rating.select(8);
        rating.submit();
        // Sent again at once, without waiting for its pause.
        QTRY_COMPARE(env.server.requestsTo("POST", interactionPath).size(), 2);
        sendSentinel(env);
        QCOMPARE(env.server.requestsTo("POST", votePath).size(), 0);
        QVERIFY(rating.isSubmitting());

        env.server.release();
        QTRY_COMPARE(env.server.requestsTo("POST", votePath).size(), 1);
        QVERIFY(indexOf(env.server, "POST", interactionPath, 1) < indexOf(env.server, "POST", votePath));
        QCOMPARE(env.server.requestsTo("POST", votePath)[0].body, QByteArray(R"({"stars":8})"));
    }

    // The evidence cannot be delivered now: the vote goes anyway, and its refusal shows as always.
    void theVoteGoesAnywayWhenItsEvidenceFails()
    {
        TestEnvironment env;
        QVERIFY(env.startSignedIn());
        env.server.enqueue("POST", completedPath, busy);
        const QByteArray refusal = R"({"error":"Escucha al menos 20 minutos de la sesión antes de votarla."})";
        env.server.answer("POST", votePath, 403, refusal);
        sessions(env).markSessionAsCompleted(u"7"_s);
        QTRY_COMPARE(env.server.requestsTo("POST", completedPath).size(), 1);
        QVERIFY(env.requestsEnded());
        QSignalSpy messages(&env.container.read(messengerProvider), &Messenger::messageRequested);

        InlineStarRatingViewModel rating;
        rating.attach(env.container);
        rating.setSessionId(u"7"_s);
        rating.select(8);
        rating.submit();

        QTRY_COMPARE(messages.size(), 1);
        QCOMPARE(messages[0][0].toString(),
                 u"Error al enviar el voto: Exception: Escucha al menos 20 minutos de la sesión antes de votarla."_s);
        QVERIFY(!rating.isSubmitting());
        QCOMPARE(env.server.requestsTo("POST", completedPath).size(), 2);
        QVERIFY(indexOf(env.server, "POST", completedPath, 1) < indexOf(env.server, "POST", votePath));
    }

    // A vote with no evidence waiting goes out at once.
    void theVoteWithNothingWaitingGoesAtOnce()
    {
        TestEnvironment env;
        QVERIFY(env.startSignedIn());
        env.server.enqueue("POST", progressPath, busy);
        env.server.answer("POST", votePath, 200, R"({"message":"Voto registrado"})");
        sessions(env).updateSessionProgress(u"7"_s, 1000);
        QTRY_COMPARE(env.server.requestsTo("POST", progressPath).size(), 1);
        QVERIFY(env.requestsEnded());

        await(sessions(env).voteForSession(u"7"_s, 6));
        QCOMPARE(env.server.requestsTo("POST", votePath).size(), 1);
        // The progress report keeps its pause.
        QCOMPARE(env.server.requestsTo("POST", progressPath).size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestReportOutbox)
#include "test_report_outbox.moc"
