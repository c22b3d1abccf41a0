#include "collective_fixtures.h"
#include "core/core_providers.h"
#include "dj_fixtures.h"
#include "features/achievements/achievements_view_model.h"
#include "features/auth/login_view_model.h"
#include "features/collectives/create_collective_view_model.h"
#include "features/collectives/join_collective_view_model.h"
#include "features/collectives/manage_collective_view_model.h"
#include "features/discover/discover_view_model.h"
#include "features/dj/dj_profile_view_model.h"
#include "features/dj/my_own_dj_sessions_view_model.h"
#include "features/my_lists/discovered_sessions_view_model.h"
#include "features/my_lists/pending_rating_sessions_view_model.h"
#include "features/my_lists/started_sessions_view_model.h"
#include "features/profile/password_change_view_model.h"
#include "features/profile/profile_view_model.h"
#include "services/api_failure.h"
#include "features/top_sessions/top10_view_model.h"
#include "server_faults.h"
#include "services/api_service.h"
#include "widgets/inline_star_rating_view_model.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace sonovela;
using namespace sonovela::testing;

namespace {

// One screen as the fault table drives it: the requests it sends, and what it shows.
struct Screen {
    const char *name;
    QList<Route> routes;
    // Signs in (or not) and scripts the answers the screen needs besides its faulted ones.
    std::function<bool(TestEnvironment &)> prepare;
    // Opens the screen's view-model and starts what sends its requests.
    std::function<std::unique_ptr<ViewModel>(TestEnvironment &)> open;
    // The failure text the screen shows, given the snack bars shown so far.
    std::function<QString(ViewModel &, const QStringList &messages)> shown;
    // What the screen must show for the client's failure message.
    std::function<QString(const QString &message)> expected;
    std::function<bool(ViewModel &)> busy;
};

template<typename VM, typename F>
auto on(F read)
{
    return [read](ViewModel &viewModel, auto &&...rest) { return read(static_cast<VM &>(viewModel), rest...); };
}

auto prefixed(const QString &prefix)
{
    return [prefix](const QString &message) { return prefix + message; };
}

bool signedIn(TestEnvironment &env)
{
    return env.startSignedIn();
}

bool signedOut(TestEnvironment &)
{
    return true;
}

template<typename VM>
std::unique_ptr<ViewModel> opened(TestEnvironment &env)
{
    auto viewModel = std::make_unique<VM>();
    viewModel->attach(env.container);
    return viewModel;
}

QString lastMessage(const QStringList &messages)
{
    return messages.isEmpty() ? QString() : messages.last();
}

// A session list screen: its query's one request, its error line, its spinner.
template<typename VM>
Screen sessionList(const char *name, const QString &path, const QString &prefix)
{
    return {.name = name,
            .routes = {{"GET", path}},
            .prepare = signedIn,
            .open = opened<VM>,
            .shown = on<VM>([](VM &list, const QStringList &) { return list.errorText(); }),
            .expected = prefixed(prefix + u"Exception: "_s),
            .busy = on<VM>([](VM &list) { return list.status() == ListStatus::Loading; })};
}

QList<Screen> screens()
{
    const QByteArray graves = collectiveJson(3, u"Los Graves"_s, 10);
    return {
        sessionList<DiscoverViewModel>("discover", u"/sessions"_s, u"Error al cargar sesiones: "_s),
        sessionList<PendingRatingSessionsViewModel>("pending rating", u"/users/me/sessions/pending-rating"_s,
                                                    u"Error al cargar sesiones pendientes: "_s),
        sessionList<StartedSessionsViewModel>("started", u"/users/me/sessions/started"_s,
                                              u"Error al cargar sesiones empezadas: "_s),
        sessionList<DiscoveredSessionsViewModel>("discovered", u"/users/me/sessions/discovered"_s,
                                                 u"Error al cargar sesiones descubiertas: "_s),
        sessionList<Top10ViewModel>("top 10", u"/sessions/top10"_s, u"Error al cargar el TOP 10: "_s),
        [] {
            Screen own = sessionList<MyOwnDjSessionsViewModel>("own DJ sessions", ownSessionsPath,
                                                               u"Error al cargar tus sesiones: "_s);
            // Loaded first, so the list fetches at once instead of first showing an empty list.
            auto profile = std::make_shared<Subscription<std::optional<User>>>();
            own.prepare = [profile](TestEnvironment &env) {
                return env.startSignedIn(ownDjProfileJson()) && holdLoadedProfile(env, *profile);
            };
            return own;
        }(),
        {.name = "profile",
         .routes = {{"GET", u"/profile/me"_s}},
         .prepare = signedIn,
         .open = opened<ProfileViewModel>,
         .shown = on<ProfileViewModel>([](ProfileViewModel &profile, const QStringList &) { return profile.statusText(); }),
         // The profile query reads a failure as "no profile", unless the server was out of reach.
         .expected =
             [](const QString &message) {
                 return isConnectionFailureText(message)
                            ? u"Error al cargar el perfil: Exception: "_s + message
                            : u"No se pudieron cargar los datos del perfil. Intenta iniciar sesión de nuevo."_s;
             },
         .busy = on<ProfileViewModel>([](ProfileViewModel &profile) { return profile.status() == ListStatus::Loading; })},
        {.name = "DJ profile",
         .routes = {{"GET", u"/djs/5/profile"_s}},
         .prepare = signedIn,
         .open =
             [](TestEnvironment &env) {
                 auto profile = std::make_unique<DjProfileViewModel>();
                 profile->setDjId(5);
                 profile->attach(env.container);
                 return std::unique_ptr<ViewModel>(std::move(profile));
             },
         .shown = on<DjProfileViewModel>([](DjProfileViewModel &profile, const QStringList &) { return profile.messageText(); }),
         .expected = prefixed(u"Error al cargar el perfil del DJ: Exception: "_s),
         .busy = on<DjProfileViewModel>([](DjProfileViewModel &profile) { return profile.status() == ListStatus::Loading; })},
        {.name = "achievements",
         .routes = {{"GET", u"/achievements"_s}, {"GET", u"/achievements/my-unlocked"_s}},
         .prepare = signedIn,
         .open = opened<AchievementsViewModel>,
         .shown = on<AchievementsViewModel>([](AchievementsViewModel &grid, const QStringList &) { return grid.errorText(); }),
         .expected = prefixed(u"Error: Exception: "_s),
         .busy = on<AchievementsViewModel>([](AchievementsViewModel &grid) { return grid.status() == ListStatus::Loading; })},
        {.name = "join a collective",
         .routes = {{"GET", u"/collectives/"_s}},
         .prepare = signedIn,
         .open = opened<JoinCollectiveViewModel>,
         .shown =
             on<JoinCollectiveViewModel>([](JoinCollectiveViewModel &list, const QStringList &) { return list.errorText(); }),
         .expected = prefixed(u"Error al cargar colectivos: Exception: "_s),
         .busy = on<JoinCollectiveViewModel>([](JoinCollectiveViewModel &list) { return list.status() == ListStatus::Loading; })},
        {.name = "manage the collective",
         .routes = {{"GET", u"/collectives/3/members"_s}},
         .prepare = [graves](TestEnvironment &env) { return env.startSignedIn(userJson(11, u"kiko"_s, graves)); },
         .open = opened<ManageCollectiveViewModel>,
         .shown = on<ManageCollectiveViewModel>(
             [](ManageCollectiveViewModel &manage, const QStringList &) { return manage.membersErrorText(); }),
         .expected = prefixed(u"Error al cargar los miembros: Exception: "_s),
         .busy = on<ManageCollectiveViewModel>(
             [](ManageCollectiveViewModel &manage) { return manage.membersStatus() == ListStatus::Loading; })},
        {.name = "sign-in",
         .routes = {{"POST", u"/auth/login"_s}},
         .prepare = signedOut,
         .open =
             [](TestEnvironment &env) {
                 auto login = std::make_unique<LoginViewModel>();
                 login->attach(env.container);
                 login->setEmail(u"oyente@example.com"_s);
                 login->setPassword(u"secreto123"_s);
                 login->submit();
                 return std::unique_ptr<ViewModel>(std::move(login));
             },
         .shown = on<LoginViewModel>([](LoginViewModel &login, const QStringList &) { return login.errorText(); }),
         .expected = prefixed({}),
         .busy = on<LoginViewModel>([](LoginViewModel &login) { return login.busy(); })},
        {.name = "vote",
         .routes = {{"POST", u"/sessions/7/vote"_s}},
         .prepare = signedIn,
         .open =
             [](TestEnvironment &env) {
                 auto rating = std::make_unique<InlineStarRatingViewModel>();
                 rating->attach(env.container);
                 rating->setSessionId(u"7"_s);
                 rating->select(8);
                 rating->submit();
                 return std::unique_ptr<ViewModel>(std::move(rating));
             },
         .shown = on<InlineStarRatingViewModel>(
             [](InlineStarRatingViewModel &, const QStringList &messages) { return lastMessage(messages); }),
         .expected = prefixed(u"Error al enviar el voto: Exception: "_s),
         .busy = on<InlineStarRatingViewModel>([](InlineStarRatingViewModel &rating) { return rating.isSubmitting(); })},
        {.name = "password change",
         .routes = {{"PUT", u"/auth/change-password"_s}},
         .prepare = signedIn,
         .open =
             [](TestEnvironment &env) {
                 auto change = std::make_unique<PasswordChangeViewModel>();
                 change->attach(env.container);
                 change->setCurrentPassword(u"antigua123"_s);
                 change->setNewPassword(u"nueva12345"_s);
                 change->setConfirmPassword(u"nueva12345"_s);
                 change->submit();
                 return std::unique_ptr<ViewModel>(std::move(change));
             },
         .shown = on<PasswordChangeViewModel>(
             [](PasswordChangeViewModel &, const QStringList &messages) { return lastMessage(messages); }),
         .expected = prefixed(u"Error: "_s),
         .busy = on<PasswordChangeViewModel>([](PasswordChangeViewModel &change) { return change.isChanging(); })},
        {.name = "create a collective",
         .routes = {{"POST", u"/collectives/"_s}},
         .prepare = signedIn,
         .open =
             [](TestEnvironment &env) {
                 auto create = std::make_unique<CreateCollectiveViewModel>();
                 create->attach(env.container);
                 create->setName(u"Los Graves"_s);
                 create->setPassword(u"clave-secreta"_s);
                 create->submitForm();
                 return std::unique_ptr<ViewModel>(std::move(create));
             },
         .shown = on<CreateCollectiveViewModel>(
             [](CreateCollectiveViewModel &, const QStringList &messages) { return lastMessage(messages); }),
         .expected = prefixed(u"Error: "_s),
         .busy = on<CreateCollectiveViewModel>([](CreateCollectiveViewModel &create) { return create.busy(); })},
    };
}

QStringList textsOf(const QSignalSpy &messages)
{
    QStringList texts;
    for (const QList<QVariant> &message : messages)
        texts << message[0].toString();
    return texts;
}

} // namespace

// Every screen against a server that fails in each way a real one does: the screen shows its
// failure text once the client gives up, and nothing stays busy.
class TestServerFaults : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyScreenShowsTheFailure_data()
    {
        QTest::addColumn<int>("screen");
        QTest::addColumn<ServerFault>("fault");
        const QList<Screen> all = screens();
        for (int index = 0; index < all.size(); ++index) {
            for (ServerFault fault :
                 {ServerFault::Silent, ServerFault::CutMidAnswer, ServerFault::StallMidAnswer, ServerFault::HtmlServerError})
                QTest::addRow("%s, %s", all[index].name, nameOf(fault)) << index << fault;
        }
    }

    void everyScreenShowsTheFailure()
    {
        QFETCH(int, screen);
        QFETCH(ServerFault, fault);
        TestEnvironment env;
        const Screen row = screens().at(screen); // what it holds goes before the environment
        QVERIFY(row.prepare(env));
        for (const Route &route : row.routes)
            injectFault(env.server, route, fault);
        QSignalSpy messages(&env.container.read(messengerProvider), &Messenger::messageRequested);

        const std::unique_ptr<ViewModel> viewModel = row.open(env);
        QTRY_VERIFY(allRequested(env.server, row.routes));
        if (needsTimeouts(fault)) {
            // While the server keeps quiet the screen waits, and the UI thread keeps serving: a timer
            // fires and another request through the same client comes and goes.
            bool timerFired = false;
            QTimer::singleShot(0, [&timerFired] { timerFired = true; });
            sendSentinel(env);
            QVERIFY(timerFired);
            QVERIFY(row.busy(*viewModel));
            QCOMPARE(row.shown(*viewModel, textsOf(messages)), QString());
            const auto timeouts = env.requestTimeout * 2;
            QVERIFY(advanceUntil(env, timeouts, [&] { return !row.shown(*viewModel, textsOf(messages)).isEmpty(); }));
        } else {
            QTRY_VERIFY(!row.shown(*viewModel, textsOf(messages)).isEmpty());
        }

        QCOMPARE(row.shown(*viewModel, textsOf(messages)), row.expected(failureMessage(fault)));
        QVERIFY(!row.busy(*viewModel));
        QVERIFY(env.requestsEnded());
    }
};

QTEST_GUILESS_MAIN(TestServerFaults)
#include "test_server_faults.moc"
