#include "server_test_case.h"

#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace sonovela::server::testing;

namespace {

std::string sessionPath(qint64 id, const char *suffix = "")
{
    return "/sessions/" + std::to_string(id) + suffix;
}

} // namespace

// Seed facts used below: sessions 1..35, shared among the four DJs in a shuffled order (9 for the demo DJ);
// the demo listener voted 4 and 18, is prompted to rate 3, 10 and 15, and has started 7 and 13.
class TestServerSessions : public ServerTestCase {
    Q_OBJECT

private Q_SLOTS:
    void discoveryIsAnonymousAndLeavesOutVotedSessions()
    {
        const HttpResult result = m_server->get("/sessions", m_listener);

        QCOMPARE(result.status, 200);
        const QJsonArray sessions = result.array();
        QCOMPARE(sessions.size(), 33);
        QVERIFY(!idsOf(sessions).contains(4));
        QVERIFY(!idsOf(sessions).contains(18));
        for (const QJsonValue &value : sessions) {
            const QJsonObject session = value.toObject();
            QVERIFY(session.value(u"placeholder_title"_s).isString());
            QVERIFY(session.value(u"drive_file_id"_s).isString());
            for (const QString &hidden : {u"title"_s, u"dj_id"_s, u"dj_username"_s, u"drive_file_name"_s})
                QVERIFY2(!session.contains(hidden), qPrintable(hidden));
        }
    }

    void aDjDoesNotDiscoverOwnSessions()
    {
        const QList<qint64> ids = idsOf(m_server->get("/sessions", m_dj).array());
        QCOMPARE(ids.size(), 35 - 9);
        for (const qint64 id : idsOf(m_server->get("/profile/me/dj/my-sessions", m_dj).array()))
            QVERIFY(!ids.contains(id));
    }

    // The seed does not deal its sessions to the DJs in turn: the demo DJ's numbers follow no step of four.
    void seedSessionsAreNotDealtToDjsInTurn()
    {
        QList<qint64> own = idsOf(m_server->get("/profile/me/dj/my-sessions", m_dj).array());
        QCOMPARE(own.size(), 9);
        std::sort(own.begin(), own.end());
        QList<qint64> inTurn;
        for (qint64 id = own.first(); inTurn.size() < own.size(); id += 4)
            inTurn.append(id);
        QVERIFY(own != inTurn);
    }

    void listenerLists_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QList<qint64>>("ids");
        QTest::addColumn<QString>("titleKey");

        QTest::newRow("pending rating") << u"/users/me/sessions/pending-rating"_s << QList<qint64>{15, 10, 3}
                                        << u"placeholder_title"_s;
        QTest::newRow("started") << u"/users/me/sessions/started"_s << QList<qint64>{13, 7} << u"placeholder_title"_s;
        QTest::newRow("discovered") << u"/users/me/sessions/discovered"_s << QList<qint64>{18, 4} << u"title"_s;
    }

    void listenerLists()
    {
        QFETCH(QString, path);
        QFETCH(QList<qint64>, ids);
        QFETCH(QString, titleKey);

        const HttpResult result = m_server->get(path.toStdString(), m_listener);

        QCOMPARE(result.status, 200);
        QCOMPARE(idsOf(result.array()), ids);
        for (const QJsonValue &session : result.array())
            QVERIFY(session.toObject().value(titleKey).isString());
        QCOMPARE(m_server->get(path.toStdString()).status, 401);
    }

    void startedSessionsCarryTheSavedPosition()
    {
        const QJsonArray started = m_server->get("/users/me/sessions/started", m_listener).array();
        QCOMPARE(started.at(1).toObject().value(u"progress_ms"_s).toInteger(), 1'190'000);
        QVERIFY(started.at(1).toObject().value(u"last_listened_at"_s).isString());
    }

    void discoveredSessionsShowTheRealSessionAndOwnVote()
    {
        const QJsonObject session = m_server->get("/users/me/sessions/discovered", m_listener).array().at(1).toObject();
        QCOMPARE(session.value(u"title"_s).toString(), u"Hipnosis Colectiva"_s);
        QVERIFY(seedDjNames.contains(session.value(u"dj_username"_s).toString()));
        QCOMPARE(session.value(u"user_given_rating"_s).toInt(), 9);
        QVERIFY(session.value(u"total_votes"_s).toInt() > 1);
        QCOMPARE(session.value(u"status"_s).toString(), u"publicada"_s);
    }

    void top10RanksVotedSessionsBestFirst()
    {
        const HttpResult anonymous = m_server->get("/sessions/top10");
        const HttpResult signedIn = m_server->get("/sessions/top10", m_listener);

        QCOMPARE(anonymous.status, 200);
        const QJsonArray ranking = signedIn.array();
        QCOMPARE(ranking.size(), 10);
        double previous = 10.0;
        for (const QJsonValue &value : ranking) {
            const QJsonObject session = value.toObject();
            QVERIFY(session.value(u"total_votes"_s).toInt() > 0);
            QVERIFY(session.value(u"average_rating"_s).toDouble() <= previous);
            previous = session.value(u"average_rating"_s).toDouble();
        }
        const QJsonObject voted = ranking.at(idsOf(ranking).indexOf(18)).toObject();
        QCOMPARE(voted.value(u"user_given_rating"_s).toInt(), 8);
        QVERIFY(anonymous.array().at(idsOf(ranking).indexOf(18)).toObject().value(u"user_given_rating"_s).isNull());
    }

    // Every freshly seeded server shuffles the sessions among the DJs anew; the VIP is always ranked.
    void top10ShowsTheVipWhateverTheShuffle()
    {
        const auto isVip = [](const QJsonValue &session) { return session.toObject().value(u"dj_is_vip"_s).toBool(); };
        for (int seeding = 1; seeding <= 40; ++seeding) {
            const QJsonArray ranking = TestServer().get("/sessions/top10").array();
            QCOMPARE(ranking.size(), 10);
            QVERIFY2(std::any_of(ranking.begin(), ranking.end(), isVip), qPrintable(u"seeding %1"_s.arg(seeding)));
        }
    }

    // A single enthusiastic vote must not outrank sessions that many rated: the TOP 10 needs 3 votes.
    void top10RanksOnlySessionsWithThreeVotes()
    {
        for (int voter = 1; voter <= 3; ++voter) {
            QVERIFY(!idsOf(m_server->get("/sessions/top10").array()).contains(5));
            const QString token = m_server->registerAndLogin(u"fan_%1"_s.arg(voter));
            makePending(*m_server, token, 5);
            QCOMPARE(m_server->post(sessionPath(5, "/vote"), {{u"stars"_s, 10}}, token).status, 201);
        }
        const QJsonArray ranking = m_server->get("/sessions/top10").array();
        QCOMPARE(ranking.size(), 10);
        QCOMPARE(idsOf(ranking).first(), 5);
        for (const QJsonValue &session : ranking)
            QVERIFY(session.toObject().value(u"total_votes"_s).toInt() >= 3);
    }

    void aPrivateDjRatingIsLeftOutOfSessions()
    {
        // Session 3 belongs to kiko_breaks, whose DJ rating is private.
        const QJsonArray ranking = m_server->get("/sessions/top10").array();
        for (const QJsonValue &value : ranking) {
            const QJsonObject session = value.toObject();
            const bool isPublic = session.value(u"dj_rating_is_public"_s).toBool();
            QCOMPARE(session.value(u"dj_average_rating"_s).isDouble(), isPublic);
        }
    }

    void detailsAccess_data()
    {
        QTest::addColumn<bool>("asDj");
        QTest::addColumn<qint64>("sessionId");
        QTest::addColumn<int>("status");

        QTest::newRow("voted by the listener") << false << qint64(4) << 200;
        QTest::newRow("not voted by the listener") << false << qint64(5) << 403;
        QTest::newRow("pending, not yet voted") << false << qint64(3) << 403;
        QTest::newRow("unknown id") << false << qint64(999) << 404;
        QTest::newRow("the DJ's own session") << true << ownSession << 200;
        QTest::newRow("another DJ's session") << true << othersSession << 403;
    }

    void detailsAccess()
    {
        QFETCH(bool, asDj);
        QFETCH(qint64, sessionId);
        QFETCH(int, status);

        sessionId = resolvedSession(*m_server, m_dj, sessionId);
        const HttpResult result = m_server->get(sessionPath(sessionId, "/details"), asDj ? m_dj : m_listener);

        QCOMPARE(result.status, status);
        QCOMPARE(result.object().contains(u"title"_s), status == 200);
        QCOMPARE(result.object().contains(u"error"_s), status != 200);
    }

    void voteRules_data()
    {
        QTest::addColumn<qint64>("sessionId");
        QTest::addColumn<QJsonValue>("stars");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");

        QTest::newRow("pending session") << qint64(3) << QJsonValue(7) << 201 << QString();
        QTest::newRow("one star") << qint64(10) << QJsonValue(1) << 201 << QString();
        QTest::newRow("ten stars") << qint64(15) << QJsonValue(10) << 201 << QString();
        QTest::newRow("not pending") << qint64(5) << QJsonValue(7) << 403
                                     << u"Escucha al menos 20 minutos de la sesión antes de votarla."_s;
        QTest::newRow("already voted") << qint64(4) << QJsonValue(7) << 409 << u"Ya has votado esta sesión."_s;
        QTest::newRow("unknown session") << qint64(9999) << QJsonValue(7) << 404 << u"Sesión no encontrada."_s;
        QTest::newRow("zero stars") << qint64(3) << QJsonValue(0) << 400 << u"El campo \"stars\" debe estar entre 1 y 10."_s;
        QTest::newRow("eleven stars") << qint64(3) << QJsonValue(11) << 400 << u"El campo \"stars\" debe estar entre 1 y 10."_s;
        QTest::newRow("stars as text") << qint64(3) << QJsonValue(u"7"_s) << 400
                                       << u"El campo \"stars\" debe ser un número entero."_s;
        QTest::newRow("fractional stars") << qint64(3) << QJsonValue(7.5) << 400
                                          << u"El campo \"stars\" debe ser un número entero."_s;
    }

    void voteRules()
    {
        QFETCH(qint64, sessionId);
        QFETCH(QJsonValue, stars);
        QFETCH(int, status);
        QFETCH(QString, error);

        const HttpResult result = m_server->post(sessionPath(sessionId, "/vote"), {{u"stars"_s, stars}}, m_listener);

        QCOMPARE(result.status, status);
        QCOMPARE(result.error(), error);
        const bool nowDiscovered = idsOf(m_server->get("/users/me/sessions/discovered", m_listener).array()).contains(sessionId);
        QCOMPARE(nowDiscovered, status == 201 || sessionId == 4);
    }

    void aDjCannotVoteOwnSessions()
    {
        const HttpResult result = m_server->post(sessionPath(sessionOfDj(*m_server, m_dj), "/vote"), {{u"stars"_s, 10}}, m_dj);
        QCOMPARE(result.status, 403);
        QCOMPARE(result.error(), u"No puedes votar tus propias sesiones."_s);
    }

    void aVoteRevealsTheSession()
    {
        const HttpResult vote = m_server->post(sessionPath(3, "/vote"), {{u"stars"_s, 6}}, m_listener);
        QCOMPARE(vote.status, 201);
        QCOMPARE(vote.object().value(u"total_votes"_s).toInt(), 1);
        QCOMPARE(vote.object().value(u"average_rating"_s).toDouble(), 6.0);

        QVERIFY(!idsOf(m_server->get("/users/me/sessions/pending-rating", m_listener).array()).contains(3));
        QVERIFY(!idsOf(m_server->get("/sessions", m_listener).array()).contains(3));
        const QJsonObject details = m_server->get(sessionPath(3, "/details"), m_listener).object();
        QCOMPARE(details.value(u"title"_s).toString(), u"Luz de Neón"_s);
        QVERIFY(seedDjNames.contains(details.value(u"dj_username"_s).toString()));
        QCOMPARE(details.value(u"user_given_rating"_s).toInt(), 6);
        QVERIFY(details.value(u"dj_profile_picture_url"_s).toString().startsWith(m_server->baseUrl()));
    }

    void genreEdits_data()
    {
        QTest::addColumn<bool>("asDj");
        QTest::addColumn<qint64>("sessionId");
        QTest::addColumn<QString>("genre");
        QTest::addColumn<int>("status");

        QTest::newRow("main genre and subgenre") << true << ownSession << u"House / Deep House"_s << 200;
        QTest::newRow("main genre alone") << true << ownSession << u"Ambient"_s << 200;
        QTest::newRow("industrial under techno") << true << ownSession << u"Techno / Industrial"_s << 200;
        QTest::newRow("no blanks around the slash") << true << ownSession << u"House/Deep House"_s << 400;
        QTest::newRow("subgenre of another genre") << true << ownSession << u"House / Riddim"_s << 400;
        QTest::newRow("lower case") << true << ownSession << u"house"_s << 400;
        QTest::newRow("another DJ's session") << true << othersSession << u"House"_s << 403;
        QTest::newRow("unknown session") << true << qint64(999) << u"House"_s << 404;
        QTest::newRow("a listener") << false << ownSession << u"House"_s << 403;
    }

    void genreEdits()
    {
        QFETCH(bool, asDj);
        QFETCH(qint64, sessionId);
        QFETCH(QString, genre);
        QFETCH(int, status);
        const qint64 own = sessionOfDj(*m_server, m_dj);
        const auto storedGenre = [&] {
            const QJsonArray sessions = m_server->get("/profile/me/dj/my-sessions", m_dj).array();
            return sessions.at(idsOf(sessions).indexOf(own)).toObject().value(u"genre"_s).toString();
        };
        const QString seedGenre = storedGenre();
        sessionId = resolvedSession(*m_server, m_dj, sessionId);

        const HttpResult result = m_server->patch(sessionPath(sessionId), {{u"genre"_s, genre}}, asDj ? m_dj : m_listener);

        QCOMPARE(result.status, status);
        const QString stored = storedGenre();
        if (status == 200) {
            QCOMPARE(result.object().value(u"session"_s).toObject().value(u"genre"_s).toString(), genre);
            QCOMPARE(stored, genre);
        } else {
            QCOMPARE(stored, seedGenre); // untouched
        }
    }

    void streamUrls_data()
    {
        QTest::addColumn<QString>("driveFileId");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<int>("status");

        QTest::newRow("known file") << u"demo-05"_s << true << 200;
        QTest::newRow("unknown file") << u"no-existe"_s << true << 404;
        QTest::newRow("signed out") << u"demo-05"_s << false << 401;
    }

    void streamUrls()
    {
        QFETCH(QString, driveFileId);
        QFETCH(bool, signedIn);
        QFETCH(int, status);

        const HttpResult result = m_server->get("/sessions/stream_url/" + driveFileId.toStdString(),
                                                signedIn ? m_listener : QString());

        QCOMPARE(result.status, status);
        if (status == 200) {
            const QString url = result.object().value(u"stream_url"_s).toString();
            QVERIFY(url.startsWith(m_server->baseUrl() + u"/media/stream/"_s));
            QVERIFY(url.endsWith(driveFileId));
        }
    }
};

QTEST_GUILESS_MAIN(TestServerSessions)
#include "test_server_sessions.moc"
