#include "core/core_providers.h"
#include "fake_url_launcher.h"
#include "features/profile/profile_view_model.h"
#include "features/profile/user_argument.h"
#include "models/json_parser.h"
#include "record_json_samples.h"
#include "service_test_support.h"
#include "services/secure_store.h"
#include "services/api_service.h"
#include "services/session_queries.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace sonovela;
using namespace sonovela::samples;
using namespace sonovela::testing;

namespace {

const QString ownSessionsPath = u"/profile/me/dj/my-sessions"_s;
const QString syncPath = u"/profile/me/dj/sync-sessions"_s;

} // namespace

class TestProfileViewModel : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<ProfileViewModel> profile;
    std::unique_ptr<QSignalSpy> messages;

    // Signs in with `user` as the server's profile and shows it; `later` answers the profile's refetches.
    void show(const QByteArray &user, const QList<FakeHttpServer::Answer> &later = {})
    {
        env->server.answer("GET", ownSessionsPath, 200, "[]");
        // One for the sign-in check, one for the screen, then the later ones.
        QVERIFY(env->startSignedIn(user, QList<FakeHttpServer::Answer>{{.body = user}} + later));
        messages = std::make_unique<QSignalSpy>(&env->container.read(messengerProvider), &Messenger::messageRequested);
        profile = std::make_unique<ProfileViewModel>();
        profile->attach(env->container);
        QTRY_VERIFY(profile->status() != ListStatus::Loading);
    }

    QString message(int index) const { return messages->at(index).at(0).toString(); }
    Messenger::Kind kind(int index) const { return messages->at(index).at(1).value<Messenger::Kind>(); }
    int duration(int index) const { return messages->at(index).at(2).toInt(); }

    // Lets answers already sent reach their callers: one more request through the same client.
    void settleNetwork()
    {
        env->server.answer("GET", u"/sentinel"_s, 200, "{}");
        await(env->container.read(apiServiceProvider).get(u"/sentinel"_s));
        QCoreApplication::processEvents();
    }

private Q_SLOTS:
    void init() { env = std::make_unique<TestEnvironment>(); }

    void cleanup()
    {
        profile.reset();
        messages.reset();
        env.reset();
    }

    void aBareListenerShowsNameMailRoleAndNothingOptional()
    {
        show(bareListener());
        QCOMPARE(profile->status(), ListStatus::Ready);
        QVERIFY(profile->canEdit());
        QCOMPARE(profile->username(), u"dj_nocturna"_s);
        QCOMPARE(profile->email(), u"nocturna@example.com"_s);
        QVERIFY(profile->pictureUrl().isEmpty());
        QCOMPARE(profile->roleText(), u"Oyente"_s);
        QCOMPARE(profile->roleIcon(), u"headphones"_s);
        QVERIFY(!profile->hasCollective());
        QVERIFY(profile->bio().isEmpty());
        QCOMPARE(profile->socialLinks()->rowCount(), 0);
        QVERIFY(!profile->isDj());
    }

    void aDjShowsEverything()
    {
        show(fullUser);
        QCOMPARE(profile->roleText(), u"DJ"_s);
        QCOMPARE(profile->roleIcon(), u"album"_s);
        QCOMPARE(profile->pictureUrl(), QUrl(u"https://cdn.example.com/p/17.jpg"_s));
        QVERIFY(profile->hasCollective());
        QCOMPARE(profile->collectiveName(), u"Colectivo Sur"_s);
        QCOMPARE(profile->bio(), u"Techno desde Valencia"_s);
        QCOMPARE(profile->driveFolderText(), u"https://drive.google.com/drive/folders/abc"_s);
        QCOMPARE(profile->ratingText(), u"4.0 (Privado)"_s);

        QAbstractItemModelTester tester(profile->socialLinks(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        const QList<SocialLink> expected{{u"instagram"_s, u"https://instagram.com/nocturna"_s}, {u"web"_s, u"42"_s}};
        QCOMPARE(profile->socialLinks()->links(), expected);
        const QModelIndex first = profile->socialLinks()->index(0);
        QCOMPARE(first.data(SocialLinksModel::NameRole).toString(), u"instagram"_s);
        QCOMPARE(first.data(SocialLinksModel::IconRole).toString(), u"camera_alt"_s);
    }

    // Rows follow the server's order, not the alphabet; the answer is edited as text because the
    // sample helpers go through Qt's JSON, which sorts members.
    void linksShowInTheServersOrder()
    {
        QByteArray user = fullUser;
        user.replace("\"social_links\": {\"instagram\": \"https://instagram.com/nocturna\", \"web\": 42}",
                     "\"social_links\": {\"youtube\": \"https://youtube.com/@n\", \"instagram\": "
                     "\"https://instagram.com/n\", \"web\": \"https://n.example\"}");
        QVERIFY(user != fullUser);
        show(user);
        const QList<SocialLink> expected{{u"youtube"_s, u"https://youtube.com/@n"_s},
                                         {u"instagram"_s, u"https://instagram.com/n"_s},
                                         {u"web"_s, u"https://n.example"_s}};
        QCOMPARE(profile->socialLinks()->links(), expected);
    }

    void emptyOptionalsShowAsAbsentOnes_data()
    {
        QTest::addColumn<JsonMembers>("members");
        QTest::newRow("empty bio, empty links, empty picture")
            << JsonMembers{{u"bio"_s, "\"\""}, {u"social_links"_s, "{}"}, {u"profile_picture_url"_s, "\"\""}};
        QTest::newRow("null bio, null links, null picture")
            << JsonMembers{{u"bio"_s, "null"}, {u"social_links"_s, "null"}, {u"profile_picture_url"_s, "null"}};
    }

    void emptyOptionalsShowAsAbsentOnes()
    {
        QFETCH(JsonMembers, members);
        show(edited(fullUser, members));
        QVERIFY(profile->bio().isEmpty());
        QCOMPARE(profile->socialLinks()->rowCount(), 0);
        QVERIFY(profile->pictureUrl().isEmpty());
    }

    void driveFolderWithoutALinkIsNotConfigured()
    {
        show(edited(fullUser, {{u"drive_folder_link"_s, ""}}));
        QCOMPARE(profile->driveFolderText(), u"No configurada"_s);
    }

    void ratingText_data()
    {
        QTest::addColumn<QByteArray>("rating");
        QTest::addColumn<QByteArray>("isPublic");
        QTest::addColumn<QString>("text");
        QTest::newRow("no rating, no setting") << QByteArray() << QByteArray() << u"Aún sin rating (Público)"_s;
        QTest::newRow("zero, no setting") << QByteArray("0") << QByteArray() << u"Aún sin rating (Público)"_s;
        QTest::newRow("zero, private") << QByteArray("0") << QByteArray("false") << u"Aún sin rating (Privado)"_s;
        QTest::newRow("four, public") << QByteArray("4") << QByteArray("true") << u"4.0 (Público)"_s;
        QTest::newRow("one decimal") << QByteArray("3.46") << QByteArray("true") << u"3.5 (Público)"_s;
        QTest::newRow("private") << QByteArray("7.25") << QByteArray("false") << u"7.3 (Privado)"_s;
    }

    void ratingText()
    {
        QFETCH(QByteArray, rating);
        QFETCH(QByteArray, isPublic);
        QFETCH(QString, text);
        show(edited(fullUser, {{u"average_dj_rating"_s, rating}, {u"dj_rating_is_public"_s, isPublic}}));
        QCOMPARE(profile->ratingText(), text);
    }

    void theStatesBeforeAUser_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("refused") << 500 << QByteArray(R"({"error":"Caído"})");
        QTest::newRow("malformed") << 200 << QByteArray(R"({"id":"no"})");
    }

    void theStatesBeforeAUser()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QVERIFY(env->startSignedIn(fullUser, {{.status = status, .body = answer}}));
        profile = std::make_unique<ProfileViewModel>();
        QCOMPARE(profile->status(), ListStatus::Loading);
        profile->attach(env->container);
        QCOMPARE(profile->status(), ListStatus::Loading);
        QVERIFY(!profile->canEdit());
        QTRY_COMPARE(profile->status(), ListStatus::Empty);
        QCOMPARE(profile->statusText(), u"No se pudieron cargar los datos del perfil. Intenta iniciar sesión de nuevo."_s);
        QVERIFY(!profile->canEdit());
        profile->edit();
        QCOMPARE(env->server.requests().size(), 2);
    }

    void pagesArePushedByName()
    {
        show(fullUser);
        QSignalSpy pushes(&env->container.read(navigatorProvider), &Navigator::pushRequested);
        profile->openCollective();
        profile->openJoinCollective();
        profile->openAchievements();
        profile->edit();
        QCOMPARE(pushes.size(), 4);
        QCOMPARE(pushes[0][0].toString(), u"ManageCollectiveScreen"_s);
        QCOMPARE(pushes[1][0].toString(), u"JoinCollectiveScreen"_s);
        QCOMPARE(pushes[2][0].toString(), u"AchievementsScreen"_s);
        QCOMPARE(pushes[3][0].toString(), u"EditProfileScreen"_s);
        const std::optional<User> user = userFromArgument(pushes[3][1].toMap().value(u"user"_s));
        QVERIFY(user);
        QCOMPARE(*user, User::fromJson(parseJson(fullUser).value.toObject()));
    }

    void withoutACollectiveItsRowOpensNothing()
    {
        show(bareListener());
        QSignalSpy pushes(&env->container.read(navigatorProvider), &Navigator::pushRequested);
        profile->openCollective();
        QCOMPARE(pushes.size(), 0);
    }

    void synchronisingTellsAndRefetchesTheOwnSessions()
    {
        show(fullUser);
        const auto ownSessions = env->container.subscribe(myOwnDjSessionsProvider);
        QTRY_COMPARE(env->server.requestsTo("GET", ownSessionsPath).size(), 1);
        env->server.answer("POST", syncPath, 200, R"({"message":"ok","imported":3})");

        profile->syncDjSessions();
        QCOMPARE(messages->size(), 1);
        QCOMPARE(message(0), u"Iniciando sincronización..."_s);
        QCOMPARE(kind(0), Messenger::Kind::Default);
        QCOMPARE(duration(0), 2000);
        QTRY_COMPARE(messages->size(), 2);
        QCOMPARE(message(1), u"Sincronización solicitada. Revisa \"Mis Sesiones Propias\"."_s);
        QCOMPARE(kind(1), Messenger::Kind::Info);
        QCOMPARE(duration(1), 4000);
        QTRY_COMPARE(env->server.requestsTo("GET", ownSessionsPath).size(), 2);
        const auto syncs = env->server.requestsTo("POST", syncPath);
        QCOMPARE(syncs.size(), 1);
        QCOMPARE(jsonBody(syncs[0]), jsonValue("{}"));
    }

    void aFailedSynchronisationIsToldInRed()
    {
        show(fullUser);
        const auto ownSessions = env->container.subscribe(myOwnDjSessionsProvider);
        QTRY_COMPARE(env->server.requestsTo("GET", ownSessionsPath).size(), 1);
        env->server.answer("POST", syncPath, 403, R"({"error":"Esta opción es solo para DJs."})");

        profile->syncDjSessions();
        QTRY_COMPARE(messages->size(), 2);
        QCOMPARE(message(1), u"Error en sincronización: Exception: Esta opción es solo para DJs."_s);
        QCOMPARE(kind(1), Messenger::Kind::Failure);
        settleNetwork();
        QCOMPARE(env->server.requestsTo("GET", ownSessionsPath).size(), 1);
    }

    void aSynchronisationEndingAfterTheScreenShowsNothingMore()
    {
        show(fullUser);
        env->server.enqueue("POST", syncPath, {.status = 200, .body = "{}", .held = true});
        profile->syncDjSessions();
        QTRY_COMPARE(env->server.requestsTo("POST", syncPath).size(), 1);
        profile.reset();
        env->server.release();
        settleNetwork();
        QCOMPARE(messages->size(), 1);
    }

    void refreshFetchesTheProfileAndADjsOwnSessions_data()
    {
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<int>("ownSessionFetches");
        QTest::newRow("DJ") << fullUser << 2;
        QTest::newRow("listener") << bareListener() << 0;
    }

    void refreshFetchesTheProfileAndADjsOwnSessions()
    {
        QFETCH(QByteArray, user);
        QFETCH(int, ownSessionFetches);
        show(user);
        const auto ownSessions = env->container.subscribe(myOwnDjSessionsProvider);
        QTRY_VERIFY(!ownSessions.value().isLoading());
        const qsizetype profileFetches = env->server.requestsTo("GET", u"/profile/me"_s).size();

        profile->refresh();
        QTRY_COMPARE(env->server.requestsTo("GET", u"/profile/me"_s).size(), profileFetches + 1);
        QTRY_VERIFY(!ownSessions.value().isLoading());
        settleNetwork();
        QTRY_COMPARE(env->server.requestsTo("GET", ownSessionsPath).size(), ownSessionFetches);
        QCOMPARE(profile->status(), ListStatus::Ready);
    }

    void aRefreshKeepsShowingTheProfileUntilTheNewOneArrives()
    {
        show(fullUser, {{.status = 200, .body = edited(fullUser, {{u"bio"_s, "\"Nueva\""}}), .held = true}});
        profile->refresh();
        QCOMPARE(profile->status(), ListStatus::Ready);
        QCOMPARE(profile->bio(), u"Techno desde Valencia"_s);
        env->server.release();
        QTRY_COMPARE(profile->bio(), u"Nueva"_s);
    }

    void signingOutForgetsTheTokens()
    {
        show(fullUser);
        profile->signOut();
        QTRY_COMPARE(env->container.read(authStateProvider).state(), AuthStatus::unauthenticated);
        QVERIFY(!env->store->value(QString::fromLatin1(tokenKeys::accessToken)));
        QVERIFY(!env->store->value(QString::fromLatin1(tokenKeys::refreshToken)));
        QTRY_COMPARE(profile->status(), ListStatus::Empty);
    }

    void linksOpenWithAWebSchemeOrAreToldInRed_data()
    {
        QTest::addColumn<QByteArray>("address");
        QTest::addColumn<bool>("canLaunch");
        QTest::addColumn<bool>("launches");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QString>("failure");
        QTest::newRow("no scheme") << QByteArray("instagram.com/nocturna") << true << true << u"https://instagram.com/nocturna"_s
                                   << QString();
        QTest::newRow("scheme in capitals") << QByteArray("HTTP://Example.org/a") << true << true << u"http://example.org/a"_s
                                            << QString();
        QTest::newRow("cannot be opened") << QByteArray("nocturna.example") << false << false << QString()
                                          << u"No se pudo abrir el enlace: No se pudo abrir https://nocturna.example"_s;
        QTest::newRow("opening fails") << QByteArray("https://nocturna.example/x") << true << false
                                       << u"https://nocturna.example/x"_s
                                       << u"No se pudo abrir el enlace: No se pudo abrir https://nocturna.example/x"_s;
        QTest::newRow("does not parse") << QByteArray("http://exa mple.org") << true << true << QString()
                                        << u"No se pudo abrir el enlace: No se pudo abrir http://exa mple.org"_s;
    }

    void linksOpenWithAWebSchemeOrAreToldInRed()
    {
        QFETCH(QByteArray, address);
        QFETCH(bool, canLaunch);
        QFETCH(bool, launches);
        QFETCH(QString, opened);
        QFETCH(QString, failure);
        FakeUrlLauncher &launcher = installFakeUrlLauncher(env->container);
        launcher.canLaunchAnswer = canLaunch;
        launcher.launchAnswer = launches;
        show(edited(fullUser, {{u"social_links"_s, "{\"web\":\"" + address + "\"}"}}));

        profile->openLink(0);
        QCOMPARE(launcher.launched.isEmpty(), opened.isEmpty());
        if (!opened.isEmpty())
            QCOMPARE(launcher.launched.first(), QUrl(opened));
        QCOMPARE(messages->size(), failure.isEmpty() ? 0 : 1);
        if (!failure.isEmpty()) {
            QCOMPARE(message(0), failure);
            QCOMPARE(kind(0), Messenger::Kind::Failure);
        }
    }
};

QTEST_MAIN(TestProfileViewModel)
#include "test_profile_view_model.moc"
