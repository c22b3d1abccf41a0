#include "collective_fixtures.h"
#include "features/achievements/achievements_view_model.h"
#include "features/discover/discover_view_model.h"
#include "listening_fixtures.h"
#include "server_faults.h"
#include "services/api_service.h"
#include "services/auth_notifier.h"
#include "services/secure_store.h"
#include "service_test_support.h"

#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace sonovela;
using namespace sonovela::testing;

namespace {

const QString refreshPath = u"/auth/refresh"_s;
const QByteArray refused = R"({"error":"token inválido"})";

// Requests that carried a bearer token, as "<method> <path>" lines.
QStringList withBearer(const QList<FakeHttpServer::Request> &requests)
{
    QStringList lines;
    for (const FakeHttpServer::Request &request : requests) {
        if (request.hasHeader("Authorization"))
            lines << QString::fromLatin1(request.method) + u' ' + request.path;
    }
    return lines;
}

} // namespace

// The signed-in session under a server that refuses it, and a sign-out with requests under way.
class TestSessionFaults : public QObject {
    Q_OBJECT

    AuthNotifier &auth(TestEnvironment &env) { return env.container.read(authStateProvider); }

private Q_SLOTS:
    // Every screen's first request meets a 401, and so does the renewal: one renewal, then the
    // sign-in screen, and no request goes round again.
    void refusedEverywhereSignsOutAfterOneRenewal_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::newRow("start-up check") << u"none"_s;
        QTest::newRow("discover") << u"discover"_s;
        // Two requests at once, both refused.
        QTest::newRow("achievements") << u"achievements"_s;
    }

    void refusedEverywhereSignsOutAfterOneRenewal()
    {
        QFETCH(QString, screen);
        TestEnvironment env;
        std::unique_ptr<ViewModel> viewModel;
        if (screen != u"none"_s)
            QVERIFY(env.startSignedIn());
        for (const QString &path :
             {u"/profile/me"_s, u"/sessions"_s, u"/achievements"_s, u"/achievements/my-unlocked"_s, refreshPath})
            env.server.handle(path == refreshPath ? "POST" : "GET", path,
                              [](const FakeHttpServer::Request &, FakeHttpServer::Answer &answer) {
                                  answer = {.status = 401, .body = refused};
                              });
        const qsizetype before = env.server.requests().size();

        if (screen == u"none"_s) {
            env.signIn();
            auth(env);
        } else if (screen == u"discover"_s) {
            viewModel = std::make_unique<DiscoverViewModel>();
        } else {
            viewModel = std::make_unique<AchievementsViewModel>();
        }
        if (viewModel)
            viewModel->attach(env.container);

        QTRY_COMPARE(auth(env).state(), AuthStatus::unauthenticated);
        QVERIFY(noMoreRequests(env));
        QCOMPARE(env.server.requestsTo("POST", refreshPath).size(), 1);
        // Each refused request went out once: none is repeated after the failed renewal.
        const QStringList sent = withBearer(env.server.requests().mid(before));
        QStringList once = sent;
        once.removeDuplicates();
        QCOMPARE(sent, once);
        QCOMPARE(env.store->value(QString::fromLatin1(tokenKeys::accessToken)), std::nullopt);
        QCOMPARE(env.store->value(QString::fromLatin1(tokenKeys::refreshToken)), std::nullopt);
    }

    // A sign-out while a request waits for its answer: whatever the answer, no crash, and no request
    // with a token reaches the server once the tokens are gone.
    void signOutWithARequestUnderWay_data()
    {
        QTest::addColumn<int>("heldStatus");
        QTest::newRow("answered after the sign-out") << 200;
        QTest::newRow("refused after the sign-out") << 401;
    }

    void signOutWithARequestUnderWay()
    {
        QFETCH(int, heldStatus);
        TestEnvironment env;
        QVERIFY(env.startSignedIn());
        env.server.answer("POST", refreshPath, 200, R"({"access_token":"access-token-2"})");
        env.server.answerAfterRelease("GET", u"/sessions"_s, heldStatus,
                                      heldStatus == 200 ? jsonArray({anonymousSessionJson(1)}) : refused);
        auto discover = std::make_unique<DiscoverViewModel>();
        discover->attach(env.container);
        QTRY_COMPARE(env.server.requestsTo("GET", u"/sessions"_s).size(), 1);

        await(auth(env).logout());
        const qsizetype signedOutAt = env.server.requests().size();
        env.server.release();
        QVERIFY(env.requestsEnded());
        QVERIFY(noMoreRequests(env));
        discover.reset();

        QCOMPARE(auth(env).state(), AuthStatus::unauthenticated);
        QCOMPARE(withBearer(env.server.requests().mid(signedOutAt)), QStringList());
        QCOMPARE(env.store->value(QString::fromLatin1(tokenKeys::accessToken)), std::nullopt);
    }

    // A sign-out while the renewal waits for its answer: the renewed token is neither kept nor used.
    void signOutDuringTheRenewal()
    {
        TestEnvironment env;
        QVERIFY(env.startSignedIn());
        env.server.enqueue("GET", u"/sessions"_s, {.status = 401, .body = refused});
        env.server.enqueue("GET", u"/sessions"_s, {.body = jsonArray({anonymousSessionJson(1)})});
        env.server.answerAfterRelease("POST", refreshPath, 200, R"({"access_token":"access-token-2"})");
        auto discover = std::make_unique<DiscoverViewModel>();
        discover->attach(env.container);
        QTRY_COMPARE(env.server.requestsTo("POST", refreshPath).size(), 1);

        await(auth(env).logout());
        const qsizetype signedOutAt = env.server.requests().size();
        env.server.release();
        QVERIFY(env.requestsEnded());
        QVERIFY(noMoreRequests(env));

        QCOMPARE(auth(env).state(), AuthStatus::unauthenticated);
        QCOMPARE(withBearer(env.server.requests().mid(signedOutAt)), QStringList());
        QCOMPARE(env.store->value(QString::fromLatin1(tokenKeys::accessToken)), std::nullopt);
        QCOMPARE(env.store->value(QString::fromLatin1(tokenKeys::refreshToken)), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestSessionFaults)
#include "test_session_faults.moc"
