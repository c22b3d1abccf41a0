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

// The auth state of a user who signed in before the server went away.
class SignedInEarlier : public AuthNotifier {
public:
    using AuthNotifier::AuthNotifier;
    void markSignedIn() { setState(AuthStatus::authenticated); }
};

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

[[nodiscard]] bool signInWithProfileAnswers(TestEnvironment &env, const QList<QByteArray> &profiles)
{
    env.signIn();
    for (const QByteArray &profile : profiles)
        env.server.answer("GET", u"/profile/me"_s, 200, profile);
    return authSettlesAs(env, AuthStatus::authenticated);
}

} // namespace

class TestProfileQueries : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void userProfileWhileSignedOutIsNoneWithoutARequest()
    {
        TestEnvironment env;
        QVERIFY(authSettlesAs(env, AuthStatus::unauthenticated));
        const auto profile = env.container.subscribe(userProfileProvider);
        QVERIFY(waitUntilSettled(profile));
        QCOMPARE(describeProfile(profile.value()), u"ninguno"_s);
        QCOMPARE(env.server.requests().size(), 0);
    }

    void userProfileFollowsSignOutAndInvalidation()
    {
        TestEnvironment env;
        QVERIFY(signInWithProfileAnswers(env, {fullUser, fullUser, edited(fullUser, {{u"username"_s, "\"renombrada\""}})}));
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

    void userProfileFailureIsNoneNotAnError_data()
    {
        QTest::addColumn<bool>("serverDown");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");

        QTest::newRow("server down") << true << 200 << fullUser;
        QTest::newRow("server error") << false << 500 << QByteArray(R"({"error":"Error interno"})");
        QTest::newRow("malformed profile") << false << 200 << edited(fullUser, {{u"id"_s, "\"17\""}});
        QTest::newRow("a list instead") << false << 200 << jsonArray({fullUser});
    }

    void userProfileFailureIsNoneNotAnError()
    {
        QFETCH(bool, serverDown);
        QFETCH(int, status);
        QFETCH(QByteArray, answer);

        TestEnvironment env;
        if (serverDown)
            env.baseUrl = unreachableUrl();
        env.server.answer("GET", u"/profile/me"_s, status, answer);
        env.container.overrideWith(authStateProvider,
                                   [](Container &container) { return std::make_unique<SignedInEarlier>(container); });
        QVERIFY(authSettlesAs(env, AuthStatus::unauthenticated)); // no stored token: nothing was asked
        static_cast<SignedInEarlier &>(env.container.read(authStateProvider)).markSignedIn();

        const auto profile = env.container.subscribe(userProfileProvider);
        QVERIFY(waitUntilSettled(profile));
        QCOMPARE(describeProfile(profile.value()), u"ninguno"_s);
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
        env.server.answer("GET", u"/collectives/3/members"_s, 200, jsonArray({fullUser}));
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
        QVERIFY(authSettlesAs(env, AuthStatus::unauthenticated));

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
        QVERIFY(signInWithProfileAnswers(env, {fullUser}));
        const auto unlocked = env.container.subscribe(unlockedAchievementsProvider);
        QVERIFY(waitUntilSettled(unlocked));
        QCOMPARE(describeList(unlocked.value()), u"1 elementos"_s);
    }
};

QTEST_GUILESS_MAIN(TestProfileQueries)
#include "test_profile_queries.moc"
