#include "record_json_samples.h"
#include "service_test_support.h"
#include "services/session_queries.h"
#include "services/profile_queries.h"
#include "subscription_waits.h"

#include <QTest>

using namespace sonovela;
using namespace sonovela::samples;
using namespace sonovela::testing;
using namespace Qt::StringLiterals;

namespace {

template<typename T>
QString describe(const AsyncValue<QList<T>> &value)
{
    if (value.isLoading())
        return u"cargando"_s;
    if (value.hasError())
        return u"error: "_s + value.errorText();
    return u"%1 sesiones"_s.arg(value.value()->size());
}

// Watches a list until its build ends and tells what it shows.
template<typename T>
QString settledList(Container &container, const QueryProvider<QList<T>> &provider)
{
    const Subscription<QList<T>> subscription = container.subscribe(provider);
    if (!waitUntilSettled(subscription))
        return u"sin terminar"_s;
    return describe(subscription.value());
}

using ListProbe = std::function<QString(Container &)>;

template<typename T>
ListProbe probe(const QueryProvider<QList<T>> &provider)
{
    return [&provider](Container &container) { return settledList(container, provider); };
}

const QString ownSessionsPath = u"/profile/me/dj/my-sessions"_s;
// Functions, not constants: the samples live in another file, initialised in no known order.
QByteArray djProfile()
{
    return fullUser;
}

QByteArray twoDetailed()
{
    return jsonArray({fullDetailedSession, edited(fullDetailedSession, {{u"id"_s, "43"}})});
}

} // namespace

Q_DECLARE_METATYPE(ListProbe)

class TestSessionQueries : public QObject {
    Q_OBJECT

    static void addListColumns()
    {
        QTest::addColumn<ListProbe>("probe");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("answer");
    }

    static void addListRows()
    {
        const QByteArray twoAnonymized = jsonArray({fullAnonymizedSession, edited(fullAnonymizedSession, {{u"id"_s, "43"}})});
        QTest::newRow("discovery") << probe(discoverySessionsProvider) << u"/sessions"_s << twoAnonymized;
        QTest::newRow("pending rating") << probe(pendingRatingSessionsProvider) << u"/users/me/sessions/pending-rating"_s
                                        << twoAnonymized;
        QTest::newRow("discovered") << probe(discoveredSessionsProvider) << u"/users/me/sessions/discovered"_s << twoDetailed();
        QTest::newRow("started") << probe(startedSessionsProvider) << u"/users/me/sessions/started"_s
                                 << jsonArray({fullStartedSession, edited(fullStartedSession, {{u"id"_s, "43"}})});
    }

private Q_SLOTS:
    void signedOutListIsEmptyWithoutARequest_data()
    {
        addListColumns();
        addListRows();
        QTest::newRow("own DJ sessions") << probe(myOwnDjSessionsProvider) << ownSessionsPath << twoDetailed();
    }

    void signedOutListIsEmptyWithoutARequest()
    {
        QFETCH(ListProbe, probe);
        QFETCH(QString, path);
        QFETCH(QByteArray, answer);

        TestEnvironment env;
        env.server.answer("GET", path, 200, answer);
        QVERIFY(env.authSettlesAs(AuthStatus::unauthenticated));
        QCOMPARE(probe(env.container), u"0 sesiones"_s);
        QCOMPARE(env.server.requests().size(), 0);
    }

    void signedInListFetches_data()
    {
        addListColumns();
        addListRows();
        QTest::newRow("top 10") << probe(top10SessionsProvider) << u"/sessions/top10"_s << twoDetailed();
    }

    void signedInListFetches()
    {
        QFETCH(ListProbe, probe);
        QFETCH(QString, path);
        QFETCH(QByteArray, answer);

        TestEnvironment env;
        env.server.answer("GET", path, 200, answer);
        QVERIFY(env.startSignedIn(djProfile()));
        QCOMPARE(probe(env.container), u"2 sesiones"_s);
        QCOMPARE(env.server.requestsTo("GET", path).size(), 1);
    }

    void top10IsFetchedWhileSignedOut()
    {
        TestEnvironment env;
        env.server.answer("GET", u"/sessions/top10"_s, 200, twoDetailed());
        QVERIFY(env.authSettlesAs(AuthStatus::unauthenticated));
        QCOMPARE(probe(top10SessionsProvider)(env.container), u"2 sesiones"_s);
    }

    void listFollowsSignInAndSignOut()
    {
        TestEnvironment env;
        env.server.answer("GET", u"/sessions"_s, 200, jsonArray({fullAnonymizedSession}));
        env.server.answer("POST", u"/auth/login"_s, 200, R"({"access_token":"a-1","refresh_token":"r-1"})");
        QVERIFY(env.authSettlesAs(AuthStatus::unauthenticated));
        const auto discovery = env.container.subscribe(discoverySessionsProvider);
        QCOMPARE(describe(discovery.value()), u"0 sesiones"_s);

        AuthNotifier &auth = env.container.read(authStateProvider);
        await(auth.login(u"oyente@example.com"_s, u"secreta"_s));
        QTRY_COMPARE(describe(discovery.value()), u"1 sesiones"_s);

        await(auth.logout());
        QCOMPARE(describe(discovery.value()), u"0 sesiones"_s);
        QCOMPARE(env.server.requestsTo("GET", u"/sessions"_s).size(), 1);
    }

    void ownDjSessionsWaitForTheProfile()
    {
        TestEnvironment env;
        env.server.answer("GET", ownSessionsPath, 200, twoDetailed());
        // The start-up check is answered; the profile asked for next waits until released.
        QVERIFY(env.startSignedIn(djProfile(), {{.status = 200, .body = djProfile(), .held = true}}));

        const auto ownSessions = env.container.subscribe(myOwnDjSessionsProvider);
        QTRY_COMPARE(env.server.requestsTo("GET", u"/profile/me"_s).size(), 2);
        QCOMPARE(describe(ownSessions.value()), u"0 sesiones"_s);

        env.server.release();
        QTRY_COMPARE(describe(ownSessions.value()), u"2 sesiones"_s);
        QCOMPARE(env.server.requestsTo("GET", ownSessionsPath).size(), 1);
    }

    void ownDjSessionsNeedADjProfile_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("profile");

        QTest::newRow("not a DJ") << 200 << edited(djProfile(), {{u"is_dj"_s, "false"}});
        QTest::newRow("profile refused") << 500 << QByteArray(R"({"error":"Error interno"})");
        QTest::newRow("malformed profile") << 200 << edited(djProfile(), {{u"is_dj"_s, "\"sí\""}});
    }

    void ownDjSessionsNeedADjProfile()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, profile);

        TestEnvironment env;
        env.server.answer("GET", ownSessionsPath, 200, twoDetailed());
        // The start-up check gets a DJ's profile, the profile asked for next the one under test.
        QVERIFY(env.startSignedIn(djProfile(), {{.status = status, .body = profile}}));

        const auto ownSessions = env.container.subscribe(myOwnDjSessionsProvider);
        const auto userProfile = env.container.subscribe(userProfileProvider);
        QVERIFY(waitForData(userProfile));
        QCOMPARE(describe(ownSessions.value()), u"0 sesiones"_s);
        QCOMPARE(env.server.requestsTo("GET", ownSessionsPath).size(), 0);
    }

    void invalidationRefetches()
    {
        TestEnvironment env;
        env.server.answer("GET", u"/users/me/sessions/pending-rating"_s, 200, jsonArray({fullAnonymizedSession}));
        env.server.answer("GET", u"/users/me/sessions/pending-rating"_s, 200, "[]");
        QVERIFY(env.startSignedIn(djProfile()));
        const auto pending = env.container.subscribe(pendingRatingSessionsProvider);
        QTRY_COMPARE(describe(pending.value()), u"1 sesiones"_s);

        env.container.invalidate(pendingRatingSessionsProvider);
        QTRY_COMPARE(describe(pending.value()), u"0 sesiones"_s);
        QCOMPARE(env.server.requestsTo("GET", u"/users/me/sessions/pending-rating"_s).size(), 2);
    }

    void malformedListIsAnErrorWithoutPartialData()
    {
        TestEnvironment env;
        env.server.answer("GET", u"/sessions/top10"_s, 200,
                          jsonArray({fullDetailedSession, edited(fullDetailedSession, {{u"title"_s, "7"}})}));
        QCOMPARE(probe(top10SessionsProvider)(env.container),
                 u"error: Dato inesperado en \"[1].title\": se esperaba un texto, pero es el número 7."_s);
    }
};

QTEST_GUILESS_MAIN(TestSessionQueries)
#include "test_session_queries.moc"
