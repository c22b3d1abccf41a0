#include "demo_server.h"
#include "features/discover/discover_view_model.h"
#include "widgets/inline_star_rating_view_model.h"
#include "seed.h"
#include "services/auth_service.h"
#include "services/player/player_notifier.h"
#include "services/session_queries.h"
#include "services/session_service.h"
#include "subscription_waits.h"
#include "test_environment.h"

#include <QTemporaryDir>
#include <QTest>

using namespace sonovela;
using namespace sonovela::testing;
using namespace Qt::StringLiterals;

namespace {

const QString listenerPassword = u"oyente-e2e"_s;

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
        config.seed = {listenerPassword, u"dj-e2e-pass"_s, u"clave-e2e"_s};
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
        const DetailedSession details =
            await(env.container.read(sessionServiceProvider).getSessionDetails(sessionId));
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
};

QTEST_GUILESS_MAIN(TestDemoServerEndToEnd)
#include "test_demo_server_end_to_end.moc"
