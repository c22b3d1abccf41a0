#include "server_test_case.h"

#include <QTest>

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
        QTest::newRow("left early") << u"interaction"_s
                                    << QJsonObject{{u"interaction_type"_s, u"started_listening"_s}} << true << false;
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

        const HttpResult result = m_server->post(reportPath(5, report.toUtf8().constData()), body, m_newcomer);

        QCOMPARE(result.status, 200);
        QCOMPARE(idsOf(m_server->get("/users/me/sessions/started", m_newcomer).array()).contains(5), started);
        QCOMPARE(idsOf(m_server->get("/users/me/sessions/pending-rating", m_newcomer).array()).contains(5), pending);
        // Listening never reveals: the session stays in Discover until it is voted.
        QVERIFY(idsOf(m_server->get("/sessions", m_newcomer).array()).contains(5));
    }

    void discoverShowsTheListenersOwnProgress()
    {
        m_server->post(reportPath(5, "progress"), {{u"progress_ms"_s, 61'500}}, m_newcomer);
        m_server->post(reportPath(5, "completed"), {}, m_newcomer);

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
        m_server->post(reportPath(5, "completed"), {}, m_newcomer);
        QCOMPARE(m_server->post("/sessions/5/vote", {{u"stars"_s, 8}}, m_newcomer).status, 201);
        QVERIFY(!idsOf(m_server->get("/users/me/sessions/pending-rating", m_newcomer).array()).contains(5));
    }

    void refusedReports_data()
    {
        QTest::addColumn<bool>("asDj");
        QTest::addColumn<qint64>("sessionId");
        QTest::addColumn<QString>("report");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<int>("status");

        QTest::newRow("unknown interaction") << false << qint64(5) << u"interaction"_s
                                             << QJsonObject{{u"interaction_type"_s, u"liked"_s}} << 400;
        QTest::newRow("interaction as number") << false << qint64(5) << u"interaction"_s
                                               << QJsonObject{{u"interaction_type"_s, 1}} << 400;
        QTest::newRow("negative position") << false << qint64(5) << u"progress"_s
                                           << QJsonObject{{u"progress_ms"_s, -1}} << 400;
        QTest::newRow("position as text") << false << qint64(5) << u"progress"_s
                                          << QJsonObject{{u"progress_ms"_s, u"1000"_s}} << 400;
        QTest::newRow("missing position") << false << qint64(5) << u"progress"_s << QJsonObject{} << 400;
        QTest::newRow("unknown session") << false << qint64(4242) << u"completed"_s << QJsonObject{} << 404;
        QTest::newRow("the DJ's own session") << true << qint64(1) << u"completed"_s << QJsonObject{} << 403;
    }

    void refusedReports()
    {
        QFETCH(bool, asDj);
        QFETCH(qint64, sessionId);
        QFETCH(QString, report);
        QFETCH(QJsonObject, body);
        QFETCH(int, status);
        const QString token = asDj ? m_server->loginDj() : m_newcomer;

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
    QString m_newcomer;
};

QTEST_GUILESS_MAIN(TestServerListening)
#include "test_server_listening.moc"
