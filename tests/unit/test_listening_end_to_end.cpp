// The road of a listening through the real view-models, controller and session service, against
// the fake server and the fake audio output: Discover, play, twenty minutes, vote, reveal.
#include "features/discover/discover_view_model.h"
#include "widgets/inline_star_rating_view_model.h"
#include "features/player/full_player_view_model.h"
#include "listening_fixtures.h"
#include "service_test_support.h"
#include "services/player/player_notifier.h"
#include "services/session_queries.h"
#include "subscription_waits.h"
#include "widgets/mini_player_view_model.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace sonovela;
using namespace sonovela::testing;

class TestListeningEndToEnd : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void discoverPlayListenVoteReveal()
    {
        TestEnvironment env;
        QVERIFY(env.startSignedIn());
        const QString pendingPath = u"/users/me/sessions/pending-rating"_s;
        const QString discoveredPath = u"/users/me/sessions/discovered"_s;
        const QByteArray details = detailsJson(1, u"Amanecer en Ibiza"_s, u"dj_nocturna"_s, u"https://cdn.example.com/9.jpg"_s,
                                               true);
        env.server.answer("GET", u"/sessions"_s, 200, jsonArray({anonymousSessionJson(1, u"House"_s), anonymousSessionJson(2)}));
        // Once voted, the session has left Discover and shows among the discovered ones.
        env.server.answer("GET", u"/sessions"_s, 200, jsonArray({anonymousSessionJson(2)}));
        env.server.answer("GET", pendingPath, 200, "[]");
        env.server.answer("GET", discoveredPath, 200, "[]");
        env.server.answer("GET", discoveredPath, 200, jsonArray({details}));
        env.server.answer("POST", u"/sessions/1/vote"_s, 200, R"({"msg":"Voto registrado"})");
        env.server.answer("GET", u"/sessions/1/details"_s, 200, details);

        DiscoverViewModel discover;
        discover.attach(env.container);
        // The lists of the "Mis Listas" tab, as if a screen watched them.
        auto pending = env.container.subscribe(pendingRatingSessionsProvider);
        auto discovered = env.container.subscribe(discoveredSessionsProvider);
        QTRY_COMPARE(discover.status(), ListStatus::Ready);
        QVERIFY(waitForData(pending) && waitForData(discovered));
        serveStreams(env, discover.rows()->playlist());

        discover.play(0);
        PlayerNotifier &player = env.container.read(playerProvider);
        QTRY_VERIFY(player.state().isPlaying);
        MiniPlayerViewModel mini;
        mini.attach(env.container);
        FullPlayerViewModel full;
        full.attach(env.container);
        QCOMPARE(full.djLine(), u"Sesión Anónima"_s);
        QCOMPARE(full.cover(), FullPlayerViewModel::Cover::QuestionMark);
        QCOMPARE(mini.leading(), MiniPlayerViewModel::Leading::QuestionMark);

        listenFor(env, 1200);
        QVERIFY(full.ratingShown());
        QCOMPARE(full.votableSessionId(), u"1"_s);
        QVERIFY(mini.callsToVote());
        QCOMPARE(mini.votableSessionId(), u"1"_s);
        QCOMPARE(mini.secondLine(), u"¡Vota ahora!"_s);
        QTRY_COMPARE(env.server.requestsTo("POST", u"/users/me/sessions/1/interaction"_s).size(), 1);

        InlineStarRatingViewModel rating;
        rating.setSessionId(mini.votableSessionId());
        rating.attach(env.container);
        rating.select(9);
        rating.submit();

        QTRY_VERIFY(!full.ratingShown());
        QCOMPARE(full.title(), u"Amanecer en Ibiza"_s);
        QCOMPARE(full.appBarTitle(), u"Amanecer en Ibiza"_s);
        QCOMPARE(full.djLine(), u"dj_nocturna"_s);
        QCOMPARE(full.cover(), FullPlayerViewModel::Cover::Picture);
        QCOMPARE(full.coverUrl(), QUrl(u"https://cdn.example.com/9.jpg"_s));
        QVERIFY(full.isVip());
        QVERIFY(!mini.callsToVote());
        QCOMPARE(mini.title(), u"Amanecer en Ibiza"_s);
        QCOMPARE(mini.secondLine(), u"dj_nocturna"_s);
        QCOMPARE(mini.leading(), MiniPlayerViewModel::Leading::Picture);
        QVERIFY(player.state().isPlaying);

        QTRY_COMPARE(discover.rows()->rowCount(), 1);
        QCOMPARE(discover.rows()->playlist()[0].id, u"2"_s);
        QTRY_COMPARE(discovered.value().value()->size(), 1);
        QCOMPARE(env.server.requestsTo("GET", pendingPath).size(), 2);
        QCOMPARE(env.server.requestsTo("GET", u"/sessions"_s).size(), 2);
        QCOMPARE(jsonBody(env.server.requestsTo("POST", u"/sessions/1/vote"_s).value(0)), jsonValue(R"({"stars":9})"));
    }
};

QTEST_MAIN(TestListeningEndToEnd)
#include "test_listening_end_to_end.moc"
