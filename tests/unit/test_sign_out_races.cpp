#include "core/core_providers.h"
#include "fake_audio_player.h"
#include "fake_http_server.h"
#include "manual_scheduler.h"
#include "services/api_config.h"
#include "services/api_service.h"
#include "services/audio/audio_player_provider.h"
#include "services/auth_notifier.h"
#include "services/sign_in_generation.h"
#include "suspending_secure_store.h"
#include "test_environment.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace sonovela;
using namespace sonovela::testing;

namespace {

// Where the renewal's answer comes, measured against the sign-out's steps.
enum class AnswerArrives {
    WhileTheRenewalReadsTheRefreshToken, // the sign-out begins while the renewal reads
    BeforeTheSignOut,                    // the renewal's write waits when the sign-out begins
    WhileDeletingTheAccessToken,
    WhileDeletingTheRefreshToken,
    AfterTheSignOut,
    AfterANewSignIn,
};

// The client wired to the fake server, a store that suspends every operation and virtual time.
struct RaceFixture {
    FakeHttpServer server;
    Container container;
    SuspendingSecureStore *store = nullptr;

    RaceFixture()
    {
        container.overrideWith(apiConfigProvider, [this](Container &) {
            auto config = std::make_unique<ApiConfig>();
            config->baseUrl = server.baseUrl();
            return config;
        });
        container.overrideWith(schedulerProvider, [](Container &) { return std::make_unique<ManualScheduler>(); });
        container.overrideWith(secureStorageProvider, [this](Container &) {
            auto suspending = std::make_unique<SuspendingSecureStore>();
            store = suspending.get();
            return suspending;
        });
        container.overrideWith(audioPlayerProvider, [](Container &) { return std::make_unique<FakeAudioPlayer>(); });
        container.read(secureStorageProvider);
    }

    AuthNotifier &auth() { return container.read(authStateProvider); }

    [[nodiscard]] bool startSignedIn()
    {
        store->setValue(u"jwt_token"_s, u"access-token-1"_s);
        store->setValue(u"refresh_token"_s, u"refresh-token-1"_s);
        server.answer("GET", u"/profile/me"_s, 200, R"({"id":1,"username":"oyente"})");
        store->setPassThrough(true);
        const bool signedIn = QTest::qWaitFor([this] { return auth().state() == AuthStatus::authenticated; }, 5000);
        store->setPassThrough(false);
        return signedIn;
    }

    // Lets store operations through, one at a time, until `operation` is the one waiting.
    [[nodiscard]] bool releaseUntil(const QString &operation)
    {
        return QTest::qWaitFor(
            [&] {
                if (store->waiting() == operation)
                    return true;
                store->release();
                return false;
            },
            5000);
    }

    // Requests that carried a bearer token, as "<method> <path> <token>" lines.
    QStringList bearerRequests() const
    {
        QStringList lines;
        for (const FakeHttpServer::Request &request : server.requests()) {
            if (request.hasHeader("Authorization"))
                lines << QString::fromLatin1(request.method + ' ') + request.path + u' '
                             + QString::fromLatin1(request.header("Authorization"));
        }
        return lines;
    }
};

} // namespace

// A token renewal whose answer comes at any step of a sign-out: the sign-out wins.
class TestSignOutRaces : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void signOutWinsOverTheRenewal_data()
    {
        QTest::addColumn<AnswerArrives>("arrives");
        QTest::addColumn<bool>("renewed");
        const QList<std::pair<const char *, AnswerArrives>> points{
            {"while the renewal reads the refresh token", AnswerArrives::WhileTheRenewalReadsTheRefreshToken},
            {"before the sign-out, its write waiting", AnswerArrives::BeforeTheSignOut},
            {"while deleting the access token", AnswerArrives::WhileDeletingTheAccessToken},
            {"while deleting the refresh token", AnswerArrives::WhileDeletingTheRefreshToken},
            {"after the sign-out", AnswerArrives::AfterTheSignOut},
            {"after a new sign-in", AnswerArrives::AfterANewSignIn},
        };
        for (const auto &[name, point] : points) {
            QTest::addRow("%s, renewed", name) << point << true;
            QTest::addRow("%s, refused", name) << point << false;
        }
    }

    void signOutWinsOverTheRenewal()
    {
        QFETCH(AnswerArrives, arrives);
        QFETCH(bool, renewed);
        RaceFixture fixture;
        QVERIFY(fixture.startSignedIn());
        fixture.server.answer("GET", u"/sessions"_s, 401, R"({"error":"expirado"})");
        fixture.server.answerAfterRelease("POST", u"/auth/refresh"_s, renewed ? 200 : 401,
                                          renewed ? R"({"access_token":"access-token-2"})" : R"({"error":"no"})");
        fixture.server.answer("POST", u"/auth/login"_s, 200,
                              R"({"access_token":"access-token-3","refresh_token":"refresh-token-3"})");
        AuthNotifier &auth = fixture.auth();

        QCoro::Task<JsonValue> request = fixture.container.read(apiServiceProvider).get(u"/sessions"_s);
        QVERIFY(fixture.releaseUntil(u"read refresh_token"_s));
        const bool readsDuringSignOut = arrives == AnswerArrives::WhileTheRenewalReadsTheRefreshToken;
        if (!readsDuringSignOut) {
            fixture.store->release();
            QTRY_COMPARE(fixture.server.requestsTo("POST", u"/auth/refresh"_s).size(), 1);
        }
        if (arrives == AnswerArrives::BeforeTheSignOut) {
            fixture.server.release();
            // Renewed, it waits to store the new token; refused, its own sign-out waits to delete.
            QTRY_COMPARE(fixture.store->waiting(), renewed ? u"write jwt_token"_s : u"delete jwt_token"_s);
        }

        QCoro::Task<void> signOut = auth.logout();
        const std::optional<QString> stepOfTheAnswer = arrives == AnswerArrives::WhileDeletingTheAccessToken
                                                           ? std::optional(u"delete jwt_token"_s)
                                                       : arrives == AnswerArrives::WhileDeletingTheRefreshToken
                                                           ? std::optional(u"delete refresh_token"_s)
                                                           : std::nullopt;
        if (stepOfTheAnswer) {
            QVERIFY(fixture.releaseUntil(*stepOfTheAnswer));
            fixture.server.release();
            // Handled at once: the request gives up without a repeat, the deletion still waiting.
            QTRY_VERIFY(request.isReady());
            QCOMPARE(fixture.store->waiting(), *stepOfTheAnswer);
        }
        fixture.store->setPassThrough(true);
        await(std::move(signOut));
        if (arrives == AnswerArrives::AfterANewSignIn)
            await(auth.login(u"otra@example.com"_s, u"clave-secreta"_s));
        fixture.server.release();

        QCOMPARE(failureOf(std::move(request)), u"Exception: Tu sesión ha expirado. Por favor, inicia sesión de nuevo."_s);
        QVERIFY(QTest::qWaitFor([&] { return fixture.container.read(apiServiceProvider).requestsInFlight() == 0; }));
        const bool signedInAgain = arrives == AnswerArrives::AfterANewSignIn;
        QCOMPARE(auth.state(), signedInAgain ? AuthStatus::authenticated : AuthStatus::unauthenticated);
        QCOMPARE(fixture.store->value(u"jwt_token"_s), signedInAgain ? std::optional(u"access-token-3"_s) : std::nullopt);
        QCOMPARE(fixture.store->value(u"refresh_token"_s), signedInAgain ? std::optional(u"refresh-token-3"_s) : std::nullopt);
        // Only what went out before the sign-out began carried a token; the request is never repeated.
        QStringList expected{u"GET /profile/me Bearer access-token-1"_s, u"GET /sessions Bearer access-token-1"_s};
        if (!readsDuringSignOut)
            expected << u"POST /auth/refresh Bearer refresh-token-1"_s;
        QCOMPARE(fixture.bearerRequests(), expected);
        QCOMPARE(fixture.server.requestsTo("GET", u"/sessions"_s).size(), 1);
    }

    // A token the store would not delete is told to the user: the next start would sign them in
    // again. A sign-in made meanwhile has tokens of its own, and nothing to tell.
    void aTokenTheStoreKeepsIsTold_data()
    {
        QTest::addColumn<QStringList>("refused");
        QTest::addColumn<bool>("signInMeanwhile");
        QTest::addColumn<bool>("told");
        QTest::newRow("both deleted") << QStringList() << false << false;
        QTest::newRow("access token kept") << QStringList{u"jwt_token"_s} << false << true;
        QTest::newRow("refresh token kept") << QStringList{u"refresh_token"_s} << false << true;
        QTest::newRow("both kept") << QStringList{u"jwt_token"_s, u"refresh_token"_s} << false << true;
        QTest::newRow("both kept, a new sign-in meanwhile") << QStringList{u"jwt_token"_s, u"refresh_token"_s} << true << false;
    }

    void aTokenTheStoreKeepsIsTold()
    {
        QFETCH(QStringList, refused);
        QFETCH(bool, signInMeanwhile);
        QFETCH(bool, told);
        RaceFixture fixture;
        QVERIFY(fixture.startSignedIn());
        fixture.server.answer("POST", u"/auth/login"_s, 200,
                              R"({"access_token":"access-token-3","refresh_token":"refresh-token-3"})");
        for (const QString &key : refused)
            fixture.store->refuseDeletesOf(key);
        const QSignalSpy messages(&fixture.container.read(messengerProvider), &Messenger::messageRequested);
        AuthNotifier &auth = fixture.auth();

        QCoro::Task<void> signOut = auth.logout();
        QVERIFY(fixture.releaseUntil(u"delete jwt_token"_s));
        std::optional<QCoro::Task<void>> signIn;
        if (signInMeanwhile) {
            const SignInGeneration &generation = fixture.container.read(signInGenerationProvider);
            const SignInGeneration::Number signingOut = generation.current();
            signIn.emplace(auth.login(u"otra@example.com"_s, u"clave-secreta"_s));
            // Its request reads the stored token between the two deletes; once its answer is in,
            // its writes wait behind the second delete.
            QVERIFY(fixture.releaseUntil(u"read jwt_token"_s));
            fixture.store->release();
            QTRY_VERIFY(generation.current() != signingOut);
        }
        fixture.store->setPassThrough(true);
        await(std::move(signOut));
        if (signIn)
            await(std::move(*signIn));

        QCOMPARE(auth.state(), signInMeanwhile ? AuthStatus::authenticated : AuthStatus::unauthenticated);
        // The second delete was asked for whatever the first one did.
        for (const QString &key : {u"jwt_token"_s, u"refresh_token"_s})
            QCOMPARE(fixture.store->value(key).has_value(), signInMeanwhile || refused.contains(key));
        if (!told) {
            QCOMPARE(messages.size(), 0);
            return;
        }
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0][0].toString(), u"No se pudo borrar tu sesión del llavero del sistema. Borra las entradas de "
                                            u"Sonovela en el gestor de contraseñas, o la app volverá a entrar sin pedir tu "
                                            u"contraseña."_s);
        QCOMPARE(messages[0][1].value<Messenger::Kind>(), Messenger::Kind::Failure);
    }
};

QTEST_GUILESS_MAIN(TestSignOutRaces)
#include "test_sign_out_races.moc"
