#include "core/core_providers.h"
#include "widgets/inline_star_rating_view_model.h"
#include "listening_fixtures.h"
#include "service_test_support.h"
#include "services/player/player_notifier.h"
#include "services/session_queries.h"
#include "subscription_waits.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace sonovela;
using namespace sonovela::testing;

namespace {

const QString pendingPath = u"/users/me/sessions/pending-rating"_s;
const QString discoveredPath = u"/users/me/sessions/discovered"_s;

} // namespace

class TestInlineStarRatingViewModel : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<InlineStarRatingViewModel> rating;
    // The three lists a vote refreshes, watched as the screens that show them would.
    Subscription<QList<AnonymizedSession>> discover;
    Subscription<QList<AnonymizedSession>> pending;
    Subscription<QList<DetailedSession>> discovered;

    PlayerNotifier &player() { return env->container.read(playerProvider); }

    void rate(const QString &sessionId)
    {
        rating = std::make_unique<InlineStarRatingViewModel>();
        rating->setSessionId(sessionId);
        rating->attach(env->container);
    }

    void watchTheLists()
    {
        env->server.answer("GET", u"/sessions"_s, 200, "[]");
        env->server.answer("GET", pendingPath, 200, "[]");
        env->server.answer("GET", discoveredPath, 200, "[]");
        discover = env->container.subscribe(discoverySessionsProvider);
        pending = env->container.subscribe(pendingRatingSessionsProvider);
        discovered = env->container.subscribe(discoveredSessionsProvider);
        QVERIFY(waitForData(discover) && waitForData(pending) && waitForData(discovered));
    }

    // Session 1 of a two-item Discover playlist, listened to until it is votable.
    void makeCurrentSessionVotable()
    {
        QVERIFY(startPlaying(*env, {anonymousItem(1), anonymousItem(2)}, 0));
        listenFor(*env, 1200);
        QCOMPARE(player().state().votableSessionId, u"1"_s);
    }

    // The requests after the stream request, as "METHOD path", without the player's reports.
    QStringList requestsSinceStart() const
    {
        QStringList sent;
        for (const auto &request : env->server.requests()) {
            if (!request.path.startsWith(u"/users/me/sessions/"_s) || request.method == "GET")
                sent << QString::fromLatin1(request.method) + u' ' + request.path;
        }
        return sent.mid(sent.lastIndexOf(u"GET /sessions/stream_url/drive-1"_s) + 1);
    }

private Q_SLOTS:
    void init()
    {
        env = std::make_unique<TestEnvironment>();
        QVERIFY(env->startSignedIn());
    }

    void cleanup()
    {
        rating.reset();
        discover = {};
        pending = {};
        discovered = {};
        env.reset();
    }

    void starsLightUpToTheLargerOfHoverAndChoice_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("hovered");
        QTest::addColumn<int>("lit");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("spoken");
        QTest::addColumn<bool>("canSubmit");
        QTest::newRow("nothing chosen") << 0 << 0 << 0 << QString() << u"0 de 10 estrellas"_s << false;
        QTest::newRow("hover without choice") << 0 << 4 << 4 << QString() << u"0 de 10 estrellas"_s << false;
        QTest::newRow("chosen 3, pointer on 8") << 3 << 8 << 8 << u"3/10"_s << u"3 de 10 estrellas"_s << true;
        QTest::newRow("chosen 7, pointer on 2") << 7 << 2 << 7 << u"7/10"_s << u"7 de 10 estrellas"_s << true;
        QTest::newRow("ten") << 10 << 0 << 10 << u"10/10"_s << u"10 de 10 estrellas"_s << true;
    }

    void starsLightUpToTheLargerOfHoverAndChoice()
    {
        QFETCH(int, selected);
        QFETCH(int, hovered);
        QFETCH(int, lit);
        QFETCH(QString, text);
        QFETCH(QString, spoken);
        QFETCH(bool, canSubmit);
        rate(u"1"_s);
        rating->select(selected);
        rating->hover(hovered);
        QCOMPARE(rating->litStars(), lit);
        QCOMPARE(rating->ratingText(), text);
        QCOMPARE(rating->spokenRating(), spoken);
        QCOMPARE(rating->canSubmit(), canSubmit);
    }

    void leavingTheHoveredStarLightsOnlyTheChoiceAgain()
    {
        rate(u"1"_s);
        rating->select(3);
        rating->hover(8);
        rating->hover(9);
        rating->unhover(8); // the pointer already entered 9
        QCOMPARE(rating->litStars(), 9);
        rating->unhover(9);
        QCOMPARE(rating->litStars(), 3);
        QCOMPARE(InlineStarRatingViewModel::starName(1), u"1 estrella"_s);
        QCOMPARE(InlineStarRatingViewModel::starName(10), u"10 estrellas"_s);
    }

    void submittingWithoutAChoiceSendsNothing()
    {
        rate(u"1"_s);
        rating->submit();
        QVERIFY(!rating->isSubmitting());
        QVERIFY(env->requestsEnded());
        QVERIFY(env->server.requestsTo("POST", u"/sessions/1/vote"_s).isEmpty());
    }

    void aVoteForTheCurrentSessionRevealsItRefreshesTheListsAndEndsTheVote()
    {
        watchTheLists();
        makeCurrentSessionVotable();
        env->server.answer("POST", u"/sessions/1/vote"_s, 200, R"({"msg":"ok"})");
        env->server.answer("GET", u"/sessions/1/details"_s, 200,
                           detailsJson(1, u"Amanecer"_s, u"dj_nocturna"_s, u"https://cdn.example.com/9.jpg"_s, true));
        // Records when each step became visible in the player's state.
        QStringList order;
        connect(&player(), &StateNotifierBase::stateChanged, this, [&] {
            if (player().state().currentDisplayTitle == u"Amanecer"_s && !order.contains(u"reveal"_s))
                order << u"reveal"_s;
            if (!player().state().votableSessionId && !order.contains(u"votable cleared"_s))
                order << u"votable cleared"_s;
        });
        connect(discover.notifier(), &sonovela::detail::QueryEntryBase::changed, this, [&] {
            if (discover.value().isLoading())
                order << u"lists invalidated"_s;
        });

        rate(u"1"_s);
        rating->select(8);
        rating->submit();
        QVERIFY(rating->isSubmitting());
        QTRY_VERIFY(order.contains(u"votable cleared"_s));

        QCOMPARE(order, (QStringList{u"reveal"_s, u"lists invalidated"_s, u"votable cleared"_s}));
        QCOMPARE(requestsSinceStart().mid(0, 2), (QStringList{u"POST /sessions/1/vote"_s, u"GET /sessions/1/details"_s}));
        QCOMPARE(jsonBody(env->server.requestsTo("POST", u"/sessions/1/vote"_s)[0]), jsonValue(R"({"stars":8})"));
        const PlayableItem *item = player().state().currentItem();
        QCOMPARE(item->title, u"Amanecer"_s);
        QCOMPARE(item->artist, u"dj_nocturna"_s);
        QCOMPARE(item->artUri, QUrl(u"https://cdn.example.com/9.jpg"_s));
        QCOMPARE(player().state().currentSessionListenedDuration, Milliseconds(0));
        for (const QString &path : {u"/sessions"_s, pendingPath, discoveredPath})
            QTRY_COMPARE(env->server.requestsTo("GET", path).size(), 2);
        // The spinner stays until the embedder drops the control.
        QVERIFY(rating->isSubmitting());
    }

    void aVoteForAnotherSessionLeavesThePlayerAlone()
    {
        watchTheLists();
        QVERIFY(startPlaying(*env, {anonymousItem(1), anonymousItem(2)}, 0));
        listenFor(*env, 300);
        const PlayerStateDetails before = player().state();
        env->server.answer("POST", u"/sessions/77/vote"_s, 200, R"({"msg":"ok"})");
        env->server.answer("GET", u"/sessions/77/details"_s, 200, detailsJson(77, u"Otra"_s, u"dj_otro"_s, QString(), false));

        rate(u"77"_s);
        rating->select(5);
        rating->submit();
        for (const QString &path : {u"/sessions"_s, pendingPath, discoveredPath})
            QTRY_COMPARE(env->server.requestsTo("GET", path).size(), 2);
        QCOMPARE(player().state(), before);
        listenFor(*env, 1);
        QCOMPARE(player().state().currentSessionListenedDuration, std::chrono::seconds(301));
    }

    void aRefusedVoteKeepsTheChoiceAndTellsWhy_data()
    {
        QTest::addColumn<bool>("voteAccepted");
        QTest::newRow("vote refused") << false;
        QTest::newRow("details fail after the vote") << true;
    }

    void aRefusedVoteKeepsTheChoiceAndTellsWhy()
    {
        QFETCH(bool, voteAccepted);
        watchTheLists();
        makeCurrentSessionVotable();
        QSignalSpy messages(&env->container.read(messengerProvider), &Messenger::messageRequested);
        if (voteAccepted) {
            env->server.answer("POST", u"/sessions/1/vote"_s, 200, R"({"msg":"ok"})");
            env->server.answer("GET", u"/sessions/1/details"_s, 404, R"({"error":"Sesión no encontrada"})");
        } else {
            env->server.answer("POST", u"/sessions/1/vote"_s, 409, R"({"error":"Ya votaste esta sesión"})");
        }

        rate(u"1"_s);
        rating->select(6);
        rating->submit();
        QTRY_VERIFY(!rating->isSubmitting());
        QCOMPARE(messages.size(), 1);
        const QString reason = voteAccepted ? u"Sesión no encontrada"_s : u"Ya votaste esta sesión"_s;
        QCOMPARE(messages[0][0].toString(), u"Error al enviar el voto: Exception: "_s + reason);
        QCOMPARE(messages[0][1].value<Messenger::Kind>(), Messenger::Kind::Failure);
        QCOMPARE(rating->selectedRating(), 6);
        QVERIFY(rating->canSubmit());
        QCOMPARE(player().state().votableSessionId, u"1"_s);
        QCOMPARE(player().state().currentDisplayTitle, u"Sesión 1"_s);
        QCOMPARE(env->server.requestsTo("GET", u"/sessions"_s).size(), 1);
    }

    void aSecondSubmitWhileSendingIsIgnored()
    {
        env->server.enqueue("POST", u"/sessions/4/vote"_s, {.status = 200, .body = R"({"msg":"ok"})", .held = true});
        env->server.answer("GET", u"/sessions/4/details"_s, 200, detailsJson(4, u"X"_s, u"dj"_s, QString(), false));
        rate(u"4"_s);
        rating->select(9);
        rating->submit();
        QTRY_COMPARE(env->server.requestsTo("POST", u"/sessions/4/vote"_s).size(), 1);
        rating->select(2);
        rating->submit();
        env->server.release();
        QTRY_COMPARE(env->server.requestsTo("GET", u"/sessions/4/details"_s).size(), 1);
        QVERIFY(env->requestsEnded());
        const auto votes = env->server.requestsTo("POST", u"/sessions/4/vote"_s);
        QCOMPARE(votes.size(), 1);
        QCOMPARE(jsonBody(votes[0]), jsonValue(R"({"stars":9})"));
    }

    void aFailureAfterTheControlIsGoneShowsNothing()
    {
        QSignalSpy messages(&env->container.read(messengerProvider), &Messenger::messageRequested);
        env->server.enqueue("POST", u"/sessions/4/vote"_s, {.status = 500, .body = R"({"error":"x"})", .held = true});
        rate(u"4"_s);
        rating->select(3);
        rating->submit();
        QTRY_COMPARE(env->server.requestsTo("POST", u"/sessions/4/vote"_s).size(), 1);
        rating.reset();
        env->server.release();
        QVERIFY(env->requestsEnded());
        QCOMPARE(messages.size(), 0);
    }
};

QTEST_MAIN(TestInlineStarRatingViewModel)
#include "test_inline_star_rating_view_model.moc"
