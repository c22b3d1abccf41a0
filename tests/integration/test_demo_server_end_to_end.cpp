#include "app/demo_server.h"
#include "core/core_providers.h"
#include "features/collectives/create_collective_view_model.h"
#include "features/collectives/join_collective_view_model.h"
#include "features/collectives/join_dialog_view_model.h"
#include "features/collectives/manage_collective_view_model.h"
#include "features/discover/discover_view_model.h"
#include "features/profile/edit_profile_view_model.h"
#include "features/profile/password_change_view_model.h"
#include "features/dj/dj_profile_view_model.h"
#include "features/dj/genre_dialog_view_model.h"
#include "features/dj/my_own_dj_sessions_view_model.h"
#include "features/my_lists/discovered_sessions_view_model.h"
#include "features/my_lists/pending_rating_sessions_view_model.h"
#include "features/top_sessions/top10_view_model.h"
#include "widgets/inline_star_rating_view_model.h"
#include "app/seed.h"
#include "services/auth_notifier.h"
#include "services/player/player_notifier.h"
#include "services/profile_queries.h"
#include "services/profile_service.h"
#include "services/session_queries.h"
#include "services/session_service.h"
#include "subscription_waits.h"
#include "test_environment.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace sonovela;
using namespace sonovela::testing;
using namespace Qt::StringLiterals;

namespace {

const QString listenerPassword = u"oyente-e2e"_s;
const QString djPassword = u"dj-e2e-pass"_s;

// Signs the seed listener in on `env`, against the demo server.
bool signInListener(TestEnvironment &env, const QUrl &baseUrl)
{
    env.requestTimeout = std::chrono::hours(1);
    env.baseUrl = baseUrl;
    AuthNotifier &auth = env.container.read(authStateProvider);
    if (!QTest::qWaitFor([&auth] { return auth.state() == AuthStatus::unauthenticated; }, 10000))
        return false;
    await(auth.login(server::seed::listenerEmail, listenerPassword));
    return auth.state() == AuthStatus::authenticated;
}

QString rowText(const QAbstractItemModel &rows, int row, int role)
{
    return rows.index(row, 0).data(role).toString();
}

PlayableItem itemFor(const AnonymizedSession &session, bool discoverContext)
{
    return {QString::number(session.id()),
            session.placeholderTitle(),
            u"Sesión Anónima"_s,
            std::nullopt,
            std::nullopt,
            {{u"app_session_id"_s, QString::number(session.id())},
             {u"drive_file_id"_s, session.driveFileId()},
             {u"isFromDiscoverContext"_s, discoverContext}}};
}

} // namespace

// The real client core (auth, services, queries, player with a fake output) against the real
// demo server on a free loopback port.
class TestDemoServerEndToEnd : public QObject {
    Q_OBJECT

    QTemporaryDir dataDir;
    std::unique_ptr<server::DemoServer> demo;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(dataDir.isValid());
        server::ServerConfig config;
        config.dataDir = dataDir.path();
        config.seed = {listenerPassword, djPassword, u"clave-e2e"_s};
        config.passwordHashCost = server::crypto::PasswordHashCost::minimal();
        demo = std::make_unique<server::DemoServer>(config);
        QVERIFY(demo->start() > 0);
    }

    void cleanupTestCase() { demo->stop(); }

    void signInDiscoverListenVoteAndReveal()
    {
        TestEnvironment env;
        env.requestTimeout = std::chrono::hours(1);
        env.baseUrl = QUrl(demo->baseUrl());
        AuthNotifier &auth = env.container.read(authStateProvider);
        QTRY_COMPARE(auth.state(), AuthStatus::unauthenticated);
        await(auth.login(server::seed::listenerEmail, listenerPassword));
        QCOMPARE(auth.state(), AuthStatus::authenticated);

        // Discover lists anonymous sessions; a tap on a row starts it from a stream on the same server.
        PlayerNotifier &player = env.container.read(playerProvider);
        env.audio->setEchoesTransport(true);
        DiscoverViewModel discover;
        discover.attach(env.container);
        QTRY_COMPARE(discover.status(), ListStatus::Ready);
        QVERIFY(discover.rows()->rowCount() > 0);
        discover.play(0);
        QTRY_VERIFY(player.state().currentSessionId.has_value());
        QVERIFY(player.state().isPlaying);
        QCOMPARE(env.audio->sources().size(), 1);
        QCOMPARE(env.audio->sources().first().host(), env.baseUrl.host());
        QCOMPARE(env.audio->sources().first().port(), env.baseUrl.port());

        // A session pending the listener's rating is voted, then revealed in the player.
        auto pending = env.container.subscribe(pendingRatingSessionsProvider);
        QVERIFY(waitForData(pending, std::chrono::seconds(10)));
        QVERIFY(!pending.value().value()->isEmpty());
        const AnonymizedSession toVote = pending.value().value()->first();
        const PlayableItem pendingItem = itemFor(toVote, false);
        await(player.playNewSession(0, pendingItem, {pendingItem}));

        // Voting through the star rating reveals the session in the player.
        const QString sessionId = QString::number(toVote.id());
        InlineStarRatingViewModel rating;
        rating.attach(env.container);
        rating.setSessionId(sessionId);
        rating.select(8);
        rating.submit();
        QTRY_VERIFY(player.state().currentDisplayTitle != toVote.placeholderTitle());
        const DetailedSession details = await(env.container.read(sessionServiceProvider).getSessionDetails(sessionId));
        QCOMPARE(player.state().currentDisplayTitle, std::optional<QString>(details.title()));
        QCOMPARE(player.state().currentPlaylist.first().artist, details.djUsername());

        // The discovered list now holds it with its real title and DJ.
        auto discoveredList = env.container.subscribe(discoveredSessionsProvider);
        QVERIFY(waitForData(discoveredList, std::chrono::seconds(10)));
        const auto &list = *discoveredList.value().value();
        const auto found = std::find_if(list.begin(), list.end(),
                                        [&](const DetailedSession &session) { return session.id() == toVote.id(); });
        QVERIFY(found != list.end());
        QCOMPARE(found->title(), details.title());
        QVERIFY(found->djUsername().has_value() && !found->djUsername()->isEmpty());
        QCOMPARE(found->userGivenRating(), std::optional<qint64>(8));

        // And it is no longer pending.
        env.container.invalidate(pendingRatingSessionsProvider);
        QVERIFY(waitForData(pending, std::chrono::seconds(10)));
        for (const AnonymizedSession &session : *pending.value().value())
            QVERIFY(session.id() != toVote.id());
    }

    // A vote from a pending row moves the session to the discovered list, with its DJ, average and
    // the listener's stars; the TOP 10 ranks the server's best from #1.
    void aPendingRowsVoteShowsInTheDiscoveredListAndTheTop10IsRanked()
    {
        TestEnvironment env;
        QVERIFY(signInListener(env, QUrl(demo->baseUrl())));

        PendingRatingSessionsViewModel pending;
        pending.attach(env.container);
        QTRY_COMPARE_WITH_TIMEOUT(pending.status(), ListStatus::Ready, 10000);
        const QString sessionId = rowText(*pending.rows(), 0, SessionListModel::SessionIdRole);
        const int pendingBefore = pending.rows()->rowCount();
        InlineStarRatingViewModel rating;
        rating.attach(env.container);
        rating.setSessionId(sessionId);
        rating.select(6);
        rating.submit();
        QTRY_COMPARE_WITH_TIMEOUT(pending.rows()->rowCount(), pendingBefore - 1, 10000);
        for (int row = 0; row < pending.rows()->rowCount(); ++row)
            QVERIFY(rowText(*pending.rows(), row, SessionListModel::SessionIdRole) != sessionId);

        DiscoveredSessionsViewModel discovered;
        discovered.attach(env.container);
        QTRY_COMPARE_WITH_TIMEOUT(discovered.status(), ListStatus::Ready, 10000);
        const DetailedSessionRowsModel &rows = *discovered.rows();
        int found = -1;
        for (int row = 0; row < rows.rowCount(); ++row) {
            if (rowText(rows, row, SessionListModel::SessionIdRole) == sessionId)
                found = row;
        }
        QVERIFY(found >= 0);
        const DetailedSession details = await(env.container.read(sessionServiceProvider).getSessionDetails(sessionId));
        QVERIFY(details.djUsername().has_value());
        QCOMPARE(rowText(rows, found, SessionListModel::TitleRole), details.title());
        QCOMPARE(rowText(rows, found, DetailedSessionRowsModel::ByLineRole), u"Por: "_s + *details.djUsername());
        QCOMPARE(rowText(rows, found, DetailedSessionRowsModel::RatingLineRole),
                 u"Media: %1 (%2 votos)"_s.arg(QString::number(details.averageRating(), 'f', 1)).arg(details.totalVotes()));
        QVERIFY(details.totalVotes() >= 1);
        QCOMPARE(rowText(rows, found, DetailedSessionRowsModel::OwnVoteLineRole), u"Tu voto: 6 estrellas"_s);

        Top10ViewModel top10;
        top10.attach(env.container);
        QTRY_COMPARE_WITH_TIMEOUT(top10.status(), ListStatus::Ready, 10000);
        const QList<DetailedSession> ranking = await(env.container.read(sessionServiceProvider).getTop10Sessions());
        QCOMPARE(top10.rows()->rowCount(), ranking.size());
        QCOMPARE(rowText(*top10.rows(), 0, DetailedSessionRowsModel::RankRole), u"#1"_s);
        for (int row = 0; row < ranking.size(); ++row)
            QCOMPARE(rowText(*top10.rows(), row, SessionListModel::SessionIdRole), QString::number(ranking[row].id()));
    }

    void createACollectiveLeaveToTheMainOneAndJoinAgainWithTheKey()
    {
        TestEnvironment env;
        env.baseUrl = QUrl(demo->baseUrl());
        AuthNotifier &auth = env.container.read(authStateProvider);
        QTRY_COMPARE(auth.state(), AuthStatus::unauthenticated);
        await(auth.login(server::seed::listenerEmail, listenerPassword));
        auto profile = env.container.subscribe(userProfileProvider);
        const auto collectiveOf = [&profile]() -> QString {
            const std::optional<User> &user = *profile.value().value();
            return user && user->collective() ? user->collective()->name() : QString();
        };
        QVERIFY(waitForData(profile, std::chrono::seconds(10)));
        QCOMPARE(collectiveOf(), u"Sonovela"_s);

        // Creation: the listener founds a collective and is its member at once.
        CreateCollectiveViewModel create;
        create.attach(env.container);
        create.setName(u" Colectivo Extremo "_s);
        create.setBio(u"De punta a punta"_s);
        create.setPassword(u"clave extremo"_s);
        create.submitForm();
        QTRY_VERIFY(!create.busy());
        QTRY_COMPARE(collectiveOf(), u"Colectivo Extremo"_s);
        const qint64 createdId = profile.value().value()->value().collective()->id();

        // Its screen lists the founder, read from the server's member list (name, picture, id only).
        ManageCollectiveViewModel manage;
        manage.attach(env.container);
        QTRY_COMPARE(manage.membersStatus(), ListStatus::Ready);
        QCOMPARE(manage.memberCountText(), u"1"_s);
        const MemberRowsModel &members = *manage.members();
        QCOMPARE(rowText(members, 0, MemberRowsModel::UsernameRole), u"oyente_demo (Tú)"_s);
        QCOMPARE(rowText(members, 0, MemberRowsModel::RoleTextRole), u"Creador"_s);
        QVERIFY(!rowText(members, 0, MemberRowsModel::PictureUrlRole).isEmpty());

        // The join list has it; leaving goes back to the main collective without a key.
        JoinCollectiveViewModel list;
        list.attach(env.container);
        QTRY_COMPARE(list.status(), ListStatus::Ready);
        std::optional<qint64> mainId;
        bool listed = false;
        for (int row = 0; row < list.rows()->rowCount(); ++row) {
            const Collective &collective = list.rows()->collectiveAt(row);
            if (collective.name() == JoinDialogViewModel::defaultCollectiveName)
                mainId = collective.id();
            listed = listed || collective.id() == createdId;
        }
        QVERIFY(mainId && listed);
        JoinDialogViewModel leave;
        leave.setCollectiveId(*mainId);
        leave.setCollectiveName(JoinDialogViewModel::defaultCollectiveName);
        leave.attach(env.container);
        leave.submitJoin();
        QTRY_VERIFY(!leave.busy());
        QCOMPARE(leave.keyError(), QString());
        QTRY_COMPARE(collectiveOf(), u"Sonovela"_s);

        // Back into the new collective: a wrong key is refused, the right one lets the listener in.
        JoinDialogViewModel join;
        join.setCollectiveId(createdId);
        join.setCollectiveName(u"Colectivo Extremo"_s);
        join.attach(env.container);
        join.setPassword(u"clave extremo "_s);
        join.submitJoin();
        QTRY_VERIFY(!join.busy());
        QCOMPARE(join.keyError(), u"La clave de acceso no es correcta."_s);
        join.setPassword(u"clave extremo"_s);
        join.submitJoin();
        QTRY_VERIFY(!join.busy());
        QCOMPARE(join.keyError(), QString());
        QTRY_COMPARE(collectiveOf(), u"Colectivo Extremo"_s);
    }

    void djSynchronisesChangesAGenreAndOpensTheVipProfile()
    {
        TestEnvironment env;
        env.requestTimeout = std::chrono::hours(1);
        env.baseUrl = QUrl(demo->baseUrl());
        AuthNotifier &auth = env.container.read(authStateProvider);
        QTRY_COMPARE(auth.state(), AuthStatus::unauthenticated);
        await(auth.login(server::seed::djEmail, djPassword));
        QCOMPARE(auth.state(), AuthStatus::authenticated);

        // The seed DJ's drive folder holds three sets that a synchronisation imports.
        MyOwnDjSessionsViewModel ownSessions;
        ownSessions.attach(env.container);
        QTRY_COMPARE_WITH_TIMEOUT(ownSessions.status(), ListStatus::Ready, 10000);
        const int before = ownSessions.rows()->rowCount();
        ownSessions.synchronise();
        QTRY_COMPARE_WITH_TIMEOUT(ownSessions.rows()->rowCount(), before + 3, 10000);

        // The genre dialog's text is one the server accepts; the row shows it after the refetch.
        const QString sessionId = ownSessions.sessionIdOf(0);
        const QString newGenre = ownSessions.genreOf(0) == u"Ambient / Psybient"_s ? u"Acid"_s : u"Ambient / Psybient"_s;
        GenreDialogViewModel dialog;
        dialog.setSessionId(sessionId);
        dialog.setCurrentGenre(ownSessions.genreOf(0));
        dialog.attach(env.container);
        dialog.chooseMainGenre(int(dialog.mainGenres().indexOf(newGenre.section(u" / "_s, 0, 0))));
        if (newGenre.contains(u" / "_s))
            dialog.chooseSubgenre(int(dialog.subgenres().indexOf(newGenre.section(u" / "_s, 1))));
        QCOMPARE(dialog.genreText(), newGenre);
        QSignalSpy closed(&dialog, &GenreDialogViewModel::closeRequested);
        dialog.save();
        QTRY_COMPARE_WITH_TIMEOUT(closed.size(), 1, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(ownSessions.genreOf(0), newGenre, 10000);
        QCOMPARE(ownSessions.sessionIdOf(0), sessionId);

        // The VIP DJ of the TOP 10 has a public profile with a picture, a biography and a link.
        const QList<DetailedSession> ranking = await(env.container.read(sessionServiceProvider).getTop10Sessions());
        const auto vip = std::find_if(ranking.begin(), ranking.end(),
                                      [](const DetailedSession &session) { return session.djIsVip(); });
        QVERIFY(vip != ranking.end());
        DjProfileViewModel profile;
        profile.setDjId(vip->djId());
        profile.setDjUsername(vip->djUsername().value_or(QString()));
        profile.attach(env.container);
        QTRY_COMPARE_WITH_TIMEOUT(profile.status(), ListStatus::Ready, 10000);
        QCOMPARE(profile.title(), u"aurora_vip"_s);
        QVERIFY(profile.isVip());
        QVERIFY(profile.hasPicture());
        QVERIFY(!profile.bio().isEmpty());
        QVERIFY(profile.hasLinks());
    }

    void djEditsTheProfileThenChangesThePasswordAndSignsInWithIt()
    {
        TestEnvironment env;
        env.baseUrl = QUrl(demo->baseUrl());
        AuthNotifier &auth = env.container.read(authStateProvider);
        QTRY_COMPARE(auth.state(), AuthStatus::unauthenticated);
        await(auth.login(server::seed::djEmail, djPassword));
        ProfileService &profiles = env.container.read(profileServiceProvider);

        // The edit form, saved with a new biography, two new links and a drive folder.
        EditProfileViewModel form;
        form.setProfile(await(profiles.getMyProfile()));
        form.attach(env.container);
        form.setBio(u"  Sesiones largas al amanecer.  "_s);
        form.addSocialLinkField();
        form.addSocialLinkField();
        const int firstNew = form.socialLinks()->rowCount() - 2;
        form.setSocialLinkAddress(firstNew, u"https://www.mixcloud.com/amanecer"_s);
        form.setSocialLinkAddress(firstNew + 1, u"bandcamp.com/amanecer"_s);
        form.setDriveFolderLink(u"https://drive.google.com/drive/folders/carpeta-e2e"_s);
        form.save();
        QTRY_VERIFY(!form.isSaving());

        const User saved = await(profiles.getMyProfile());
        QCOMPARE(saved.bio(), std::optional<QString>(u"Sesiones largas al amanecer."_s));
        QCOMPARE(saved.driveFolderLink(), std::optional<QString>(u"https://drive.google.com/drive/folders/carpeta-e2e"_s));
        const JsonObject links = saved.socialLinks().value_or(JsonObject());
        QCOMPARE(links.value(u"Mixcloud"_s).toString(), u"https://www.mixcloud.com/amanecer"_s);
        QCOMPARE(links.value(u"Link %1"_s.arg(firstNew + 2)).toString(), u"bandcamp.com/amanecer"_s);
        QCOMPARE(links.value(u"instagram"_s).toString(), u"https://example.org/dj_demo/instagram"_s);
        // The new rows come back last, in the order they were added.
        QStringList labels;
        for (auto link = links.begin(); link != links.end(); ++link)
            labels << link.key();
        QCOMPARE(labels.mid(labels.size() - 2), QStringList({u"Mixcloud"_s, u"Link %1"_s.arg(firstNew + 2)}));

        // The password changes; this sign-in stays and renews, the new password signs in.
        PasswordChangeViewModel password;
        password.attach(env.container);
        QSignalSpy messages(&env.container.read(messengerProvider), &Messenger::messageRequested);
        password.setCurrentPassword(djPassword);
        password.setNewPassword(u"dj-e2e-nueva"_s);
        password.setConfirmPassword(u"dj-e2e-nueva"_s);
        password.submit();
        QTRY_VERIFY(!password.isChanging());
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0][0].toString(), u"¡Contraseña cambiada con éxito!"_s);
        QCOMPARE(auth.state(), AuthStatus::authenticated);
        QCOMPARE(await(profiles.getMyProfile()).email(), server::seed::djEmail);

        await(auth.logout());
        QCOMPARE(failureOf(auth.login(server::seed::djEmail, djPassword)), u"Exception: Usuario o contraseña incorrectos."_s);
        await(auth.login(server::seed::djEmail, u"dj-e2e-nueva"_s));
        QCOMPARE(auth.state(), AuthStatus::authenticated);
    }
};

QTEST_GUILESS_MAIN(TestDemoServerEndToEnd)
#include "test_demo_server_end_to_end.moc"
