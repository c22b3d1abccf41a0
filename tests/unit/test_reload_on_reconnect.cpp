#include "collective_fixtures.h"
#include "features/achievements/achievements_view_model.h"
#include "features/collectives/join_collective_view_model.h"
#include "features/collectives/manage_collective_view_model.h"
#include "features/discover/discover_view_model.h"
#include "features/dj/dj_profile_view_model.h"
#include "features/my_lists/my_lists_view_model.h"
#include "features/profile/profile_view_model.h"
#include "listening_fixtures.h"
#include "service_test_support.h"

#include <QTest>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace sonovela;
using namespace sonovela::testing;

namespace {

// Every answer a page below loads, as the server gives it when all is well.
QMap<QString, QByteArray> goodAnswers()
{
    const QByteArray graves = collectiveJson(3, u"Los Graves"_s, 10);
    return {
        {u"/profile/me"_s, edited(userJson(10, u"fundadora"_s, graves), {{u"is_dj"_s, "true"}})},
        {u"/sessions"_s, jsonArray({anonymousSessionJson(1), anonymousSessionJson(2)})},
        {u"/collectives/"_s, jsonArray({graves})},
        {u"/collectives/3/members"_s, jsonArray({userJson(10, u"fundadora"_s), userJson(11, u"kiko"_s)})},
        {u"/djs/5/profile"_s, edited(userJson(5, u"dj_cinco"_s), {{u"is_dj"_s, "true"}})},
        {u"/achievements"_s, jsonArray({achievementJson(1, u"Primera escucha"_s), achievementJson(2, u"Maratón"_s)})},
        {u"/achievements/my-unlocked"_s, jsonArray({achievementJson(1, u"Primera escucha"_s)})},
    };
}

// A page with a load that can fail: what it asks the server for, and how a test reads and drives it.
struct Page {
    QStringList routes;
    std::function<std::unique_ptr<ViewModel>()> make;
    // Ready once everything the page shows has loaded.
    std::function<ListStatus::Value(ViewModel &)> status;
    // What "Reintentar" calls; none where the page shows no failure (the lists hub hides its DJ entry).
    std::function<void(ViewModel &)> retry;
};

template<typename VM>
VM &as(ViewModel &page)
{
    return static_cast<VM &>(page);
}

template<typename VM>
Page listPage(QStringList routes)
{
    return {.routes = std::move(routes),
            .make = [] { return std::make_unique<VM>(); },
            .status = [](ViewModel &page) { return as<VM>(page).status(); },
            .retry = [](ViewModel &page) { as<VM>(page).retry(); }};
}

const QMap<QString, Page> &pages()
{
    static const QMap<QString, Page> all{
        {u"discover"_s, listPage<DiscoverViewModel>({u"/sessions"_s})},
        {u"profile"_s,
         {.routes = {u"/profile/me"_s},
          .make = [] { return std::make_unique<ProfileViewModel>(); },
          .status = [](ViewModel &page) { return as<ProfileViewModel>(page).status(); },
          .retry = [](ViewModel &page) { as<ProfileViewModel>(page).refresh(); }}},
        {u"lists hub"_s,
         {.routes = {u"/profile/me"_s},
          .make = [] { return std::make_unique<MyListsViewModel>(); },
          .status = [](ViewModel &page) { return as<MyListsViewModel>(page).djEntryStatus(); },
          .retry = {}}},
        {u"join collective"_s, listPage<JoinCollectiveViewModel>({u"/collectives/"_s})},
        {u"manage collective"_s,
         {.routes = {u"/profile/me"_s, u"/collectives/3/members"_s},
          .make = [] { return std::make_unique<ManageCollectiveViewModel>(); },
          .status =
              [](ViewModel &page) {
                  const auto &manage = as<ManageCollectiveViewModel>(page);
                  return manage.status() == ListStatus::Ready ? manage.membersStatus() : manage.status();
              },
          .retry = [](ViewModel &page) { as<ManageCollectiveViewModel>(page).retry(); }}},
        {u"dj profile"_s,
         {.routes = {u"/djs/5/profile"_s},
          .make =
              [] {
                  auto page = std::make_unique<DjProfileViewModel>();
                  page->setDjId(5);
                  return page;
              },
          .status = [](ViewModel &page) { return as<DjProfileViewModel>(page).status(); },
          .retry = [](ViewModel &page) { as<DjProfileViewModel>(page).retry(); }}},
        {u"achievements"_s, listPage<AchievementsViewModel>({u"/achievements"_s, u"/achievements/my-unlocked"_s})},
    };
    return all;
}

// Serves every good answer; `failing` answers its route first, once.
void serve(FakeHttpServer &server, const std::optional<std::pair<QString, FakeHttpServer::Answer>> &failing = std::nullopt)
{
    const QMap<QString, QByteArray> answers = goodAnswers();
    for (auto answer = answers.begin(); answer != answers.end(); ++answer) {
        if (failing && failing->first == answer.key())
            server.enqueue("GET", answer.key(), failing->second);
        server.answer("GET", answer.key(), 200, answer.value());
    }
}

QByteArray errorBody(int status)
{
    return status == 404 ? R"({"error":"No encontrado."})" : R"({"error":"Error interno del servidor."})";
}

} // namespace

// Pages whose load failed for want of a server load again by themselves once it is back; a failure
// the server answered waits for "Reintentar".
class TestReloadOnReconnect : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    // The server that comes back where the client expects it.
    std::unique_ptr<FakeHttpServer> backServer;

    // Signed in, with the server at `url`.
    [[nodiscard]] bool signInAgainst(const QUrl &url)
    {
        env = std::make_unique<TestEnvironment>();
        env->baseUrl = url;
        env->requestTimeout = 24h;
        env->container.overrideWith(authStateProvider,
                                    [](Container &container) { return std::make_unique<SignedInEarlier>(container); });
        if (!env->authSettlesAs(AuthStatus::unauthenticated)) // no stored token: nothing was asked
            return false;
        static_cast<SignedInEarlier &>(env->container.read(authStateProvider)).markSignedIn();
        return true;
    }

    std::unique_ptr<ViewModel> open(const Page &page)
    {
        std::unique_ptr<ViewModel> viewModel = page.make();
        viewModel->attach(env->container);
        return viewModel;
    }

private Q_SLOTS:
    void cleanup()
    {
        // The client lets go of its connections first: the server would wait for them to idle out.
        env.reset();
        backServer.reset();
    }

    void aPageThatFailedForWantOfAServerReloadsOnceItIsBack_data()
    {
        QTest::addColumn<QString>("page");
        // A route whose first answer, once the server is back, is cut off before it ends.
        QTest::addColumn<QString>("cutRoute");
        for (const QString &page : pages().keys())
            QTest::newRow(page.toUtf8()) << page << QString();
        QTest::newRow("manage collective, members cut off") << u"manage collective"_s << u"/collectives/3/members"_s;
        QTest::newRow("achievements, unlocked cut off") << u"achievements"_s << u"/achievements/my-unlocked"_s;
    }

    void aPageThatFailedForWantOfAServerReloadsOnceItIsBack()
    {
        QFETCH(QString, page);
        QFETCH(QString, cutRoute);
        const Page &shown = pages()[page];
        const QUrl url = unreachableUrl();
        QVERIFY(signInAgainst(url));
        const std::unique_ptr<ViewModel> viewModel = open(shown);
        QTRY_COMPARE(shown.status(*viewModel), ListStatus::Error);
        // Still down at the first reloads.
        QVERIFY(!env->advanceUntil(3s, [&] { return shown.status(*viewModel) != ListStatus::Error; }));
        QVERIFY(env->requestsEnded());
        QCOMPARE(shown.status(*viewModel), ListStatus::Error);

        backServer = std::make_unique<FakeHttpServer>(url.port());
        if (cutRoute.isEmpty())
            serve(*backServer);
        else
            serve(*backServer, {{cutRoute, {.body = QByteArray(64, ' '), .cutAt = 1}}});
        QVERIFY(env->advanceUntil(2min, [&] { return shown.status(*viewModel) == ListStatus::Ready; }));
        for (const QString &route : shown.routes)
            QCOMPARE(backServer->requestsTo("GET", route).size(), route == cutRoute ? 2 : 1);
    }

    void aPageTheServerAnsweredWaitsForReintentar_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("route");
        QTest::addColumn<int>("status");
        // The profile query turns an answered failure into no profile: its pages show that state.
        QTest::addColumn<ListStatus::Value>("shown");
        for (const QString &page : pages().keys()) {
            for (const int status : {404, 500}) {
                const Page &failing = pages()[page];
                const QString route = failing.routes.last();
                QTest::addRow("%s, %d", qPrintable(page), status)
                    << page << route << status << (route == u"/profile/me"_s ? ListStatus::Empty : ListStatus::Error);
            }
        }
        QTest::newRow("achievements, catalogue 500") << u"achievements"_s << u"/achievements"_s << 500 << ListStatus::Error;
        QTest::newRow("manage collective, profile 500") << u"manage collective"_s << u"/profile/me"_s << 500 << ListStatus::Empty;
    }

    void aPageTheServerAnsweredWaitsForReintentar()
    {
        QFETCH(QString, page);
        QFETCH(QString, route);
        QFETCH(int, status);
        QFETCH(ListStatus::Value, shown);
        const Page &failing = pages()[page];
        env = std::make_unique<TestEnvironment>();
        const FakeHttpServer::Answer refusal{.status = status, .body = errorBody(status)};
        const QByteArray profile = goodAnswers()[u"/profile/me"_s];
        // The start-up check takes the first profile answer.
        const bool profileFails = route == u"/profile/me"_s;
        QVERIFY(env->startSignedIn(profile, profileFails ? QList<FakeHttpServer::Answer>{refusal, {.body = profile}}
                                                         : QList<FakeHttpServer::Answer>{}));
        if (profileFails)
            serve(env->server);
        else
            serve(env->server, {{route, refusal}});
        const qsizetype askedBefore = env->server.requestsTo("GET", route).size();

        const std::unique_ptr<ViewModel> viewModel = open(failing);
        QTRY_COMPARE(failing.status(*viewModel), shown);
        env->scheduler->advance(10min);
        QVERIFY(env->requestsEnded());
        QCOMPARE(failing.status(*viewModel), shown);
        QCOMPARE(env->server.requestsTo("GET", route).size(), askedBefore + 1);

        // "Reintentar" shows with a failure, not with the state of no profile.
        if (shown != ListStatus::Error)
            return;
        failing.retry(*viewModel);
        QTRY_COMPARE(failing.status(*viewModel), ListStatus::Ready);
        QCOMPARE(env->server.requestsTo("GET", route).size(), askedBefore + 2);
    }

    // The profile tab and the lists hub watch one profile query: it is asked again once, not once per page.
    void pagesSharingAQueryReloadItOnce()
    {
        const QUrl url = unreachableUrl();
        QVERIFY(signInAgainst(url));
        const Page &profile = pages()[u"profile"_s];
        const Page &hub = pages()[u"lists hub"_s];
        const std::unique_ptr<ViewModel> profilePage = open(profile);
        const std::unique_ptr<ViewModel> hubPage = open(hub);
        QTRY_COMPARE(profile.status(*profilePage), ListStatus::Error);
        QCOMPARE(hub.status(*hubPage), ListStatus::Error);

        backServer = std::make_unique<FakeHttpServer>(url.port());
        serve(*backServer);
        QVERIFY(env->advanceUntil(2min, [&] { return profile.status(*profilePage) == ListStatus::Ready; }));
        QCOMPARE(hub.status(*hubPage), ListStatus::Ready);
        QCOMPARE(backServer->requestsTo("GET", u"/profile/me"_s).size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestReloadOnReconnect)
#include "test_reload_on_reconnect.moc"
