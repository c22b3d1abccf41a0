#include "record_json_samples.h"
#include "service_test_support.h"
#include "services/achievement_queries.h"
#include "services/collective_queries.h"
#include "services/profile_queries.h"
#include "subscription_waits.h"

#include <QTest>

using namespace sonovela;
using namespace sonovela::samples;
using namespace sonovela::testing;
using namespace Qt::StringLiterals;

namespace {

template<typename T>
QString describeList(const AsyncValue<QList<T>> &value)
{
    if (value.hasError())
        return u"error: "_s + value.errorText();
    return value.value() ? u"%1 elementos"_s.arg(value.value()->size()) : u"nada"_s;
}

QString describeProfile(const AsyncValue<std::optional<User>> &value)
{
    if (value.hasError())
        return u"error: "_s + value.errorText();
    if (!value.value())
        return u"cargando"_s;
    return value.value()->has_value() ? (*value.value())->username() : u"ninguno"_s;
}

} // namespace

class TestProfileQueries : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void userProfileWhileSignedOutIsNoneWithoutARequest()
    {
        TestEnvironment env;
        QVERIFY(env.authSettlesAs(AuthStatus::unauthenticated));
        const auto profile = env.container.subscribe(userProfileProvider);
        QVERIFY(waitUntilSettled(profile));
        QCOMPARE(describeProfile(profile.value()), u"ninguno"_s);
        QCOMPARE(env.server.requests().size(), 0);
    }

    void userProfileFollowsSignOutAndInvalidation()
    {
        TestEnvironment env;
        QVERIFY(
            env.startSignedIn(fullUser, {{.body = fullUser}, {.body = edited(fullUser, {{u"username"_s, "\"renombrada\""}})}}));
        const auto profile = env.container.subscribe(userProfileProvider);
        QVERIFY(waitUntilSettled(profile));
        QCOMPARE(describeProfile(profile.value()), u"dj_nocturna"_s);

        env.container.invalidate(userProfileProvider);
        QVERIFY(waitUntilSettled(profile));
        QCOMPARE(describeProfile(profile.value()), u"renombrada"_s);
        QCOMPARE(env.server.requestsTo("GET", u"/profile/me"_s).size(), 3); // the start-up check and two fetches

        await(env.container.read(authStateProvider).logout());
        QVERIFY(waitUntilSettled(profile));
        QCOMPARE(describeProfile(profile.value()), u"ninguno"_s);
        QCOMPARE(env.server.requestsTo("GET", u"/profile/me"_s).size(), 3);
    }

    // A server that answered badly means no profile; one out of reach is a connection failure, which
    // the screens show as such and load again once the connection returns.
    void userProfileFailureIsNoneUnlessTheServerIsOutOfReach_data()
    {
        QTest::addColumn<bool>("serverDown");
        QTest::addColumn<FakeHttpServer::Answer>("answer");
        QTest::addColumn<QString>("expected");

        const QString unreachable = u"error: Exception: No se pudo conectar con el servidor."_s;
        QTest::newRow("server down") << true << FakeHttpServer::Answer{.body = fullUser} << unreachable;
        QTest::newRow("connection cut") << false << FakeHttpServer::Answer{.body = fullUser, .cutAt = 10} << unreachable;
        QTest::newRow("server error") << false << FakeHttpServer::Answer{.status = 500, .body = R"({"error":"Error interno"})"}
                                      << u"ninguno"_s;
        QTest::newRow("not found") << false << FakeHttpServer::Answer{.status = 404, .body = R"({"error":"No encontrado"})"}
                                   << u"ninguno"_s;
        QTest::newRow("malformed profile") << false << FakeHttpServer::Answer{.body = edited(fullUser, {{u"id"_s, "\"17\""}})}
                                           << u"ninguno"_s;
        QTest::newRow("a list instead") << false << FakeHttpServer::Answer{.body = jsonArray({fullUser})} << u"ninguno"_s;
    }

    void userProfileFailureIsNoneUnlessTheServerIsOutOfReach()
    {
        QFETCH(bool, serverDown);
        QFETCH(FakeHttpServer::Answer, answer);
        QFETCH(QString, expected);

        TestEnvironment env;
        if (serverDown)
            env.baseUrl = unreachableUrl();
        env.server.enqueue("GET", u"/profile/me"_s, answer);
        env.container.overrideWith(authStateProvider,
                                   [](Container &container) { return std::make_unique<SignedInEarlier>(container); });
        QVERIFY(env.authSettlesAs(AuthStatus::unauthenticated)); // no stored token: nothing was asked
        static_cast<SignedInEarlier &>(env.container.read(authStateProvider)).markSignedIn();

        const auto profile = env.container.subscribe(userProfileProvider);
        QVERIFY(waitUntilSettled(profile));
        QCOMPARE(describeProfile(profile.value()), expected);
        QCOMPARE(env.server.requests().size(), serverDown ? 0 : 1);
    }

    void publicDjProfileIsKeyedAndReportsFailures()
    {
        TestEnvironment env;
        env.server.answer("GET", u"/djs/17/profile"_s, 200, fullUser);
        env.server.answer("GET", u"/djs/18/profile"_s, 404, R"({"error":"DJ no encontrado."})");

        const auto found = env.container.subscribe(publicDjProfileProvider, qint64(17));
        const auto missing = env.container.subscribe(publicDjProfileProvider, qint64(18));
        QVERIFY(waitUntilSettled(found));
        QVERIFY(waitUntilSettled(missing));
        QCOMPARE((*found.value().value())->username(), u"dj_nocturna"_s);
        QCOMPARE(missing.value().errorText(), u"Exception: DJ no encontrado."_s);
    }

    void publicDjProfileAnsweredWithNothingIsNone_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("null") << QByteArray("null");
        QTest::newRow("empty") << QByteArray();
    }

    void publicDjProfileAnsweredWithNothingIsNone()
    {
        QFETCH(QByteArray, body);
        TestEnvironment env;
        env.server.answer("GET", u"/djs/17/profile"_s, 200, body);
        const auto profile = env.container.subscribe(publicDjProfileProvider, qint64(17));
        QVERIFY(waitUntilSettled(profile));
        QVERIFY(profile.value().hasData());
        QCOMPARE(*profile.value().value(), std::nullopt);
    }

    void collectivesAnsweredWithAnObjectFail()
    {
        TestEnvironment env;
        env.server.answer("GET", u"/collectives/"_s, 200, fullCollective);
        const auto all = env.container.subscribe(allCollectivesProvider);
        QVERIFY(waitUntilSettled(all));
        QCOMPARE(describeList(all.value()),
                 u"error: Dato inesperado en la respuesta: se esperaba una lista, pero es un objeto."_s);
    }

    void collectiveMembersRefetchOnInvalidation()
    {
        TestEnvironment env;
        env.server.answer("GET", u"/collectives/3/members"_s, 200, jsonArray({fullMember}));
        env.server.answer("GET", u"/collectives/3/members"_s, 200, "[]");
        const auto members = env.container.subscribe(collectiveMembersProvider, qint64(3));
        QVERIFY(waitUntilSettled(members));
        QCOMPARE(describeList(members.value()), u"1 elementos"_s);

        env.container.invalidate(collectiveMembersProvider, qint64(3));
        QVERIFY(waitUntilSettled(members));
        QCOMPARE(describeList(members.value()), u"0 elementos"_s);
        QCOMPARE(env.server.requestsTo("GET", u"/collectives/3/members"_s).size(), 2);
    }

    void achievementsWhileSignedOut()
    {
        TestEnvironment env;
        env.server.answer("GET", u"/achievements"_s, 200, jsonArray({fullAchievement}));
        env.server.answer("GET", u"/achievements/my-unlocked"_s, 200, jsonArray({fullAchievement}));
        QVERIFY(env.authSettlesAs(AuthStatus::unauthenticated));

        const auto all = env.container.subscribe(allAchievementsProvider);
        const auto unlocked = env.container.subscribe(unlockedAchievementsProvider);
        QVERIFY(waitUntilSettled(all));
        QVERIFY(waitUntilSettled(unlocked));
        QCOMPARE(describeList(all.value()), u"1 elementos"_s);
        QCOMPARE(describeList(unlocked.value()), u"0 elementos"_s);
        QCOMPARE(env.server.requestsTo("GET", u"/achievements/my-unlocked"_s).size(), 0);
    }

    void unlockedAchievementsWhileSignedIn()
    {
        TestEnvironment env;
        env.server.answer("GET", u"/achievements/my-unlocked"_s, 200, jsonArray({fullAchievement}));
        QVERIFY(env.startSignedIn(fullUser));
        const auto unlocked = env.container.subscribe(unlockedAchievementsProvider);
        QVERIFY(waitUntilSettled(unlocked));
        QCOMPARE(describeList(unlocked.value()), u"1 elementos"_s);
    }
};

QTEST_GUILESS_MAIN(TestProfileQueries)
#include "test_profile_queries.moc"
