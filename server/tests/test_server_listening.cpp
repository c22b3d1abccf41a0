#include "server_test_case.h"

#include <QTest>
#include <QUrl>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace sonovela::server::testing;

namespace {

std::string reportPath(qint64 sessionId, const char *report)
{
    return "/users/me/sessions/" + std::to_string(sessionId) + '/' + report;
}

} // namespace

// The player's reports keep the listener's state per session; the lists follow from it.
// Session 5 is untouched by the seed for every account used here.
class TestServerListening : public ServerTestCase {
    Q_OBJECT

private Q_SLOTS:
    void reportsMoveASessionBetweenLists_data()
    {
        QTest::addColumn<QString>("report");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<bool>("started");
        QTest::addColumn<bool>("pending");

        QTest::newRow("saved position") << u"progress"_s << QJsonObject{{u"progress_ms"_s, 95'000}} << true << false;
        QTest::newRow("position zero") << u"progress"_s << QJsonObject{{u"progress_ms"_s, 0}} << false << false;
        QTest::newRow("left early") << u"interaction"_s << QJsonObject{{u"interaction_type"_s, u"started_listening"_s}} << true
                                    << false;
        QTest::newRow("prompted after 20 minutes")
            << u"interaction"_s << QJsonObject{{u"interaction_type"_s, u"pending_rating_prompted"_s}} << false << true;
        QTest::newRow("completed") << u"completed"_s << QJsonObject{} << false << true;
    }

    void reportsMoveASessionBetweenLists()
    {
        QFETCH(QString, report);
        QFETCH(QJsonObject, body);
        QFETCH(bool, started);
        QFETCH(bool, pending);
        if (body.value(u"interaction_type"_s) == u"pending_rating_prompted"_s)
            QCOMPARE(streamUrlIssuedAgo(*m_server, m_newcomer, 5, std::chrono::minutes(20)).status, 200);
        if (report == u"completed"_s)
            streamedTheWholeSet(5);

        const HttpResult result = m_server->post(reportPath(5, report.toUtf8().constData()), body, m_newcomer);

        QCOMPARE(result.status, 200);
        QCOMPARE(idsOf(m_server->get("/users/me/sessions/started", m_newcomer).array()).contains(5), started);
        QCOMPARE(idsOf(m_server->get("/users/me/sessions/pending-rating", m_newcomer).array()).contains(5), pending);
        // Listening never reveals: the session stays in Discover until it is voted.
        QVERIFY(idsOf(m_server->get("/sessions", m_newcomer).array()).contains(5));
    }

    void discoverShowsTheListenersOwnProgress()
    {
        streamedTheWholeSet(5);
        m_server->post(reportPath(5, "completed"), {}, m_newcomer);
        m_server->post(reportPath(5, "progress"), {{u"progress_ms"_s, 61'500}}, m_newcomer);

        const QJsonArray discovery = m_server->get("/sessions", m_newcomer).array();
        const QJsonObject session = discovery.at(idsOf(discovery).indexOf(5)).toObject();
        QCOMPARE(session.value(u"progress_ms"_s).toInteger(), 61'500);
        QCOMPARE(session.value(u"is_completed"_s).toBool(), true);

        const QString other = m_server->registerAndLogin(u"otra_persona"_s);
        const QJsonArray theirs = m_server->get("/sessions", other).array();
        QVERIFY(theirs.at(idsOf(theirs).indexOf(5)).toObject().value(u"progress_ms"_s).isNull());
    }

    void aCompletedSessionCanBeVoted()
    {
        QCOMPARE(m_server->post("/sessions/5/vote", {{u"stars"_s, 8}}, m_newcomer).status, 403);
        streamedTheWholeSet(5);
        QCOMPARE(m_server->post(reportPath(5, "completed"), {}, m_newcomer).status, 200);
        QCOMPARE(m_server->post("/sessions/5/vote", {{u"stars"_s, 8}}, m_newcomer).status, 201);
        QVERIFY(!idsOf(m_server->get("/users/me/sessions/pending-rating", m_newcomer).array()).contains(5));
    }

    // The player prompts after 20 minutes of listening: the server must have handed this listener the
    // session's stream that long ago, by its own clock.
    void aPromptNeedsAStreamIssuedTwentyMinutesEarlier_data()
    {
        QTest::addColumn<bool>("otherListener");
        QTest::addColumn<qint64>("streamedSession");
        QTest::addColumn<int>("secondsAgo");
        QTest::addColumn<int>("status");

        QTest::newRow("never streamed") << false << qint64(0) << 0 << 403;
        QTest::newRow("streamed just now") << false << qint64(5) << 0 << 403;
        QTest::newRow("streamed a second too late") << false << qint64(5) << 1199 << 403;
        QTest::newRow("streamed 20 minutes ago") << false << qint64(5) << 1200 << 200;
        QTest::newRow("another session streamed") << false << qint64(6) << 3600 << 403;
        QTest::newRow("streamed by another listener") << true << qint64(5) << 3600 << 403;
    }

    void aPromptNeedsAStreamIssuedTwentyMinutesEarlier()
    {
        QFETCH(bool, otherListener);
        QFETCH(qint64, streamedSession);
        QFETCH(int, secondsAgo);
        QFETCH(int, status);
        const QString streamer = otherListener ? m_server->registerAndLogin(u"otra_escucha"_s) : m_newcomer;
        if (streamedSession != 0)
            QCOMPARE(streamUrlIssuedAgo(*m_server, streamer, streamedSession, std::chrono::seconds(secondsAgo)).status, 200);

        const HttpResult result = m_server->post(reportPath(5, "interaction"),
                                                 {{u"interaction_type"_s, u"pending_rating_prompted"_s}}, m_newcomer);

        QCOMPARE(result.status, status);
        QCOMPARE(result.error().isEmpty(), status == 200);
        QCOMPARE(idsOf(m_server->get("/users/me/sessions/pending-rating", m_newcomer).array()).contains(5), status == 200);
        QCOMPARE(m_server->post("/sessions/5/vote", {{u"stars"_s, 10}}, m_newcomer).status, status == 200 ? 201 : 403);
    }

    // The seed listener's set started at 19:50 becomes votable after ten more seconds of listening,
    // as the demo promises: its stream counts as handed out when that listening began.
    void theSeedSetStartedAt1950IsVotableTenSecondsLater()
    {
        const QString listener = m_server->loginListener();
        qint64 started = 0;
        for (const QJsonValue &session : m_server->get("/users/me/sessions/started", listener).array()) {
            if (session[u"progress_ms"_s].toInteger() == 1'190'000)
                started = session[u"id"_s].toInteger();
        }
        QVERIFY(started != 0);
        const QJsonObject prompt{{u"interaction_type"_s, u"pending_rating_prompted"_s}};
        QCOMPARE(m_server->post(reportPath(started, "interaction"), prompt, listener).status, 403);
        m_server->clock().advance(std::chrono::seconds(10));
        QCOMPARE(m_server->post(reportPath(started, "interaction"), prompt, listener).status, 200);
    }

    // Completion counts only once the server handed this listener the session's stream at least as long
    // ago as the set lasts (101 minutes), less its last minute; a saved position proves nothing.
    void completionNeedsAStreamIssuedAsLongAgoAsTheSet_data()
    {
        QTest::addColumn<qint64>("streamedSession");
        QTest::addColumn<int>("secondsAgo");
        QTest::addColumn<qint64>("savedPositionMs");
        QTest::addColumn<int>("status");

        const int setSeconds = 101 * 60;
        QTest::newRow("never streamed, position at the end") << qint64(0) << 0 << qint64(101LL * 60'000) << 403;
        QTest::newRow("streamed just now, position at the end") << qint64(5) << 0 << qint64(101LL * 60'000) << 403;
        QTest::newRow("streamed half the set ago") << qint64(5) << setSeconds / 2 << qint64(-1) << 403;
        QTest::newRow("streamed a second short of the last minute") << qint64(5) << setSeconds - 61 << qint64(-1) << 403;
        QTest::newRow("streamed the set less its last minute ago") << qint64(5) << setSeconds - 60 << qint64(-1) << 200;
        QTest::newRow("streamed the whole set ago, nothing saved") << qint64(5) << setSeconds << qint64(-1) << 200;
        QTest::newRow("streamed the whole set ago, saved at the start") << qint64(5) << setSeconds << qint64(0) << 200;
        QTest::newRow("another session streamed long ago") << qint64(6) << 4 * setSeconds << qint64(-1) << 403;
    }

    void completionNeedsAStreamIssuedAsLongAgoAsTheSet()
    {
        QFETCH(qint64, streamedSession);
        QFETCH(int, secondsAgo);
        QFETCH(qint64, savedPositionMs);
        QFETCH(int, status);
        if (streamedSession != 0)
            QCOMPARE(streamUrlIssuedAgo(*m_server, m_newcomer, streamedSession, std::chrono::seconds(secondsAgo)).status, 200);
        if (savedPositionMs >= 0)
            QCOMPARE(m_server->post(reportPath(5, "progress"), {{u"progress_ms"_s, savedPositionMs}}, m_newcomer).status, 200);

        const HttpResult result = m_server->post(reportPath(5, "completed"), {}, m_newcomer);

        QCOMPARE(result.status, status);
        QCOMPARE(result.error().isEmpty(), status == 200);
        QCOMPARE(idsOf(m_server->get("/users/me/sessions/pending-rating", m_newcomer).array()).contains(5), status == 200);
        QCOMPARE(m_server->post("/sessions/5/vote", {{u"stars"_s, 10}}, m_newcomer).status, status == 200 ? 201 : 403);
    }

    // The forged road of the attack: no stream, a position at the end, a completion and a vote.
    void aSavedPositionAloneNeverMakesASessionVotable()
    {
        const qint64 durationMs = durationOf(5);
        QCOMPARE(m_server->post(reportPath(5, "progress"), {{u"progress_ms"_s, durationMs}}, m_newcomer).status, 200);
        QCOMPARE(m_server->post(reportPath(5, "completed"), {}, m_newcomer).status, 403);
        QCOMPARE(m_server->post("/sessions/5/vote", {{u"stars"_s, 10}}, m_newcomer).status, 403);
        QCOMPARE(m_server->get("/sessions/5/details", m_newcomer).status, 403);
    }

    // The player's road without a prompt: the stream is handed out and played, the set runs to its end by
    // the server's clock with a progress save every 15 seconds (the access token renewed as the app
    // renews it), and the completion alone earns the vote. A second account sends the same reports at
    // the same times but never asked for the stream: refused.
    void aCompletionAloneEarnsTheVoteOnThePlayersRoad()
    {
        Listener player = signedUp(u"escucha_entera"_s);
        Listener forger = signedUp(u"sin_escuchar"_s);
        const qint64 durationMs = durationOf(5);
        const HttpResult grant = m_server->get("/sessions/stream_url/" + driveFileIdOf(*m_server, player.access, 5).toStdString(),
                                               player.access);
        QCOMPARE(grant.status, 200);
        const QUrl stream(grant.object().value(u"stream_url"_s).toString());
        QCOMPARE(m_server->getWithHeaders(stream.path().toStdString(), {{"Range", "bytes=0-4095"}}).status, 206);

        const QJsonObject started{{u"interaction_type"_s, u"started_listening"_s}};
        for (Listener *listener : {&player, &forger})
            QCOMPARE(m_server->post(reportPath(5, "interaction"), started, listener->access).status, 200);
        for (qint64 position = 15'000; position < durationMs + 15'000; position += 15'000) {
            m_server->clock().advance(std::chrono::seconds(15));
            for (Listener *listener : {&player, &forger}) {
                if (position % 45'000 == 0)
                    renew(*listener);
                const QJsonObject save{{u"progress_ms"_s, std::min(position, durationMs)}};
                QCOMPARE(m_server->post(reportPath(5, "progress"), save, listener->access).status, 200);
            }
        }

        QCOMPARE(m_server->post(reportPath(5, "completed"), {}, forger.access).status, 403);
        QCOMPARE(m_server->post("/sessions/5/vote", {{u"stars"_s, 10}}, forger.access).status, 403);
        QCOMPARE(m_server->post(reportPath(5, "completed"), {}, player.access).status, 200);
        QVERIFY(idsOf(m_server->get("/users/me/sessions/pending-rating", player.access).array()).contains(5));
        QCOMPARE(m_server->post("/sessions/5/vote", {{u"stars"_s, 9}}, player.access).status, 201);
        const HttpResult details = m_server->get("/sessions/5/details", player.access);
        QCOMPARE(details.status, 200);
        QVERIFY(!details.object().value(u"title"_s).toString().isEmpty());
        QCOMPARE(m_server->get("/sessions/5/details", forger.access).status, 403);
    }

    // A listener may skip ahead, so any position within the set is kept as the resume point; none beyond it.
    void positionsAreAcceptedUpToTheSetsLength_data()
    {
        QTest::addColumn<qint64>("beyondTheEndMs");
        QTest::addColumn<int>("status");

        QTest::newRow("at the start") << qint64(-101LL * 60'000) << 200;
        QTest::newRow("skipped to the last second") << qint64(-1000) << 200;
        QTest::newRow("at the end") << qint64(0) << 200;
        QTest::newRow("a millisecond past the end") << qint64(1) << 400;
        QTest::newRow("a day") << qint64(24LL * 3600'000 - 101LL * 60'000) << 400;
    }

    void positionsAreAcceptedUpToTheSetsLength()
    {
        QFETCH(qint64, beyondTheEndMs);
        QFETCH(int, status);
        const qint64 positionMs = durationOf(5) + beyondTheEndMs;

        const HttpResult result = m_server->post(reportPath(5, "progress"), {{u"progress_ms"_s, positionMs}}, m_newcomer);

        QCOMPARE(result.status, status);
        const QJsonArray discovery = m_server->get("/sessions", m_newcomer).array();
        const QJsonValue saved = discovery.at(idsOf(discovery).indexOf(5)).toObject().value(u"progress_ms"_s);
        QCOMPARE(saved.isNull() ? qint64(-1) : saved.toInteger(), status == 200 ? positionMs : qint64(-1));
    }

    void refusedReports_data()
    {
        QTest::addColumn<bool>("asDj");
        QTest::addColumn<qint64>("sessionId");
        QTest::addColumn<QString>("report");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<int>("status");

        QTest::newRow("unknown interaction")
            << false << qint64(5) << u"interaction"_s << QJsonObject{{u"interaction_type"_s, u"liked"_s}} << 400;
        QTest::newRow("interaction as number")
            << false << qint64(5) << u"interaction"_s << QJsonObject{{u"interaction_type"_s, 1}} << 400;
        QTest::newRow("negative position") << false << qint64(5) << u"progress"_s << QJsonObject{{u"progress_ms"_s, -1}} << 400;
        QTest::newRow("position as text") << false << qint64(5) << u"progress"_s << QJsonObject{{u"progress_ms"_s, u"1000"_s}}
                                          << 400;
        QTest::newRow("missing position") << false << qint64(5) << u"progress"_s << QJsonObject{} << 400;
        QTest::newRow("unknown session") << false << qint64(4242) << u"completed"_s << QJsonObject{} << 404;
        QTest::newRow("the DJ's own session") << true << ownSession << u"completed"_s << QJsonObject{} << 403;
    }

    void refusedReports()
    {
        QFETCH(bool, asDj);
        QFETCH(qint64, sessionId);
        QFETCH(QString, report);
        QFETCH(QJsonObject, body);
        QFETCH(int, status);
        const QString token = asDj ? m_server->loginDj() : m_newcomer;
        sessionId = resolvedSession(*m_server, token, sessionId);

        const HttpResult result = m_server->post(reportPath(sessionId, report.toUtf8().constData()), body, token);

        QCOMPARE(result.status, status);
        QVERIFY(!result.error().isEmpty());
        QVERIFY(m_server->get("/users/me/sessions/started", token).array().isEmpty());
        QVERIFY(m_server->get("/users/me/sessions/pending-rating", token).array().isEmpty());
    }

protected:
    // A fresh account: the seed listened to nothing for it.
    void prepare() override { m_newcomer = m_server->registerAndLogin(u"escucha"_s); }

private:
    struct Listener {
        QString access;
        QString refresh;
    };

    Listener signedUp(const QString &username)
    {
        const QString access = m_server->registerAndLogin(username);
        return {access, m_server->lastRefreshToken()};
    }

    // As the app does before its access token runs out.
    void renew(Listener &listener)
    {
        const HttpResult renewed = m_server->post("/auth/refresh", {}, listener.refresh);
        QCOMPARE(renewed.status, 200);
        listener.access = renewed.object().value(u"access_token"_s).toString();
    }

    qint64 durationOf(qint64 sessionId)
    {
        const QJsonArray discovery = m_server->get("/sessions", m_newcomer).array();
        return discovery.at(idsOf(discovery).indexOf(sessionId)).toObject().value(u"duration_ms"_s).toInteger();
    }

    // The player was handed the session's stream as long ago as the set lasts, and played it through.
    void streamedTheWholeSet(qint64 sessionId)
    {
        const qint64 durationMs = durationOf(sessionId);
        QVERIFY(durationMs > 0);
        QCOMPARE(streamUrlIssuedAgo(*m_server, m_newcomer, sessionId, std::chrono::seconds(durationMs / 1000 + 1)).status, 200);
    }

    QString m_newcomer;
};

QTEST_GUILESS_MAIN(TestServerListening)
#include "test_server_listening.moc"
