#include "server_test_case.h"

#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace sonovela::server::testing;

namespace {

QStringList unlockedNames(TestServer &server, const QString &token)
{
    QStringList names;
    for (const QJsonValue &achievement : server.get("/achievements/my-unlocked", token).array())
        names.append(achievement.toObject().value(u"name"_s).toString());
    return names;
}

double percentageOf(TestServer &server, const QString &name)
{
    for (const QJsonValue &achievement : server.get("/achievements").array()) {
        if (achievement.toObject().value(u"name"_s).toString() == name)
            return achievement.toObject().value(u"unlock_percentage"_s).toDouble();
    }
    return -1;
}

} // namespace

class TestServerAchievements : public ServerTestCase {
    Q_OBJECT

private Q_SLOTS:
    void catalogueCoversBothTypesAndEveryRarity()
    {
        const HttpResult result = m_server->get("/achievements");
        QCOMPARE(result.status, 200);
        QVERIFY(result.array().size() >= 8);
        QSet<QString> rarities;
        QSet<QString> types;
        for (const QJsonValue &value : result.array()) {
            const QJsonObject achievement = value.toObject();
            rarities.insert(achievement.value(u"rarity"_s).toString());
            types.insert(achievement.value(u"achievement_type"_s).toString());
            QVERIFY(achievement.value(u"unlock_percentage"_s).isDouble());
            QCOMPARE(achievement.value(u"is_implemented"_s).toBool(), true);
            const QString icon = achievement.value(u"icon_url"_s).toString();
            const HttpResult served = m_server->get(icon.mid(m_server->baseUrl().size()).toStdString());
            QCOMPARE(served.status, 200);
            QCOMPARE(served.header("Content-Type"), "image/svg+xml");
        }
        QCOMPARE(rarities, (QSet<QString>{u"bronce"_s, u"plata"_s, u"oro"_s, u"platino"_s}));
        QCOMPARE(types, (QSet<QString>{u"oyente"_s, u"dj"_s}));
    }

    void seedListenerHasEarnedWhatTheSeedDid()
    {
        const HttpResult result = m_server->get("/achievements/my-unlocked", m_server->loginListener());
        QCOMPARE(result.status, 200);
        QCOMPARE(unlockedNames(*m_server, m_server->loginListener()), (QStringList{u"Primera Escucha"_s, u"Primer Voto"_s}));
        const QDateTime unlockedAt = QDateTime::fromString(result.array().first().toObject().value(u"unlocked_at"_s).toString(),
                                                           Qt::ISODate);
        QCOMPARE(unlockedAt, m_server->clock().now());
        QCOMPARE(m_server->get("/achievements/my-unlocked").status, 401);
    }

    void realEventsUnlock()
    {
        const QString listener = m_server->registerAndLogin(u"nueva"_s);
        QVERIFY(unlockedNames(*m_server, listener).isEmpty());
        const double firstVoteBefore = percentageOf(*m_server, u"Primer Voto"_s);

        m_server->post("/users/me/sessions/5/progress", {{u"progress_ms"_s, 30'000}}, listener);
        QCOMPARE(unlockedNames(*m_server, listener), QStringList{u"Primera Escucha"_s});

        makePending(*m_server, listener, 5);
        QCOMPARE(m_server->post("/sessions/5/vote", {{u"stars"_s, 9}}, listener).status, 201);
        QVERIFY(unlockedNames(*m_server, listener).contains(u"Primer Voto"_s));
        QVERIFY(percentageOf(*m_server, u"Primer Voto"_s) > firstVoteBefore);

        m_server->post("/collectives/2/join", {{u"password"_s, collectiveKey}}, listener);
        QVERIFY(unlockedNames(*m_server, listener).contains(u"Espíritu de Colectivo"_s));
    }

    void djEventsUnlock()
    {
        const QString dj = m_server->loginDj();
        QVERIFY(!unlockedNames(*m_server, dj).contains(u"Primera Sincronización"_s));
        QVERIFY(unlockedNames(*m_server, dj).contains(u"Primer Aplauso"_s)); // the seed crowd voted the DJ's sets

        m_server->post("/profile/me/dj/sync-sessions", {}, dj);
        QVERIFY(unlockedNames(*m_server, dj).contains(u"Primera Sincronización"_s));

        m_server->post("/collectives/", {{u"name"_s, u"Nuevo"_s}, {u"bio"_s, u""_s}, {u"password"_s, u"k"_s}}, dj);
        QVERIFY(unlockedNames(*m_server, dj).contains(u"Fundador"_s));
    }

    void tenVotesMakeAConstantCritic()
    {
        const QString listener = m_server->registerAndLogin(u"critica"_s);
        for (qint64 session = 2; session <= 11; ++session) {
            makePending(*m_server, listener, session);
            QCOMPARE(m_server->post("/sessions/" + std::to_string(session) + "/vote", {{u"stars"_s, 5}}, listener).status, 201);
            QCOMPARE(unlockedNames(*m_server, listener).contains(u"Crítico Constante"_s), session == 11);
        }
    }
};

QTEST_GUILESS_MAIN(TestServerAchievements)
#include "test_server_achievements.moc"
