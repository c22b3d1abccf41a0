#include "models/detailed_session.h"
#include "models/json_parser.h"
#include "player_fixture.h"

#include <QTest>

using namespace sonovela;
using namespace sonovela::testing;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

const QByteArray startedListening = R"({"interaction_type":"started_listening"})";
const QByteArray promptedToRate = R"({"interaction_type":"pending_rating_prompted"})";

DetailedSession details(const QByteArray &json)
{
    return DetailedSession::fromJson(parseJson(json).value.toObject());
}

} // namespace

class TestListeningTracking : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void leavingEarlyIsReportedAsStarted_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QList<QByteArray>>("interactions");

        QTest::newRow("14 s") << 14 << QList<QByteArray>{};
        QTest::newRow("15 s") << 15 << QList<QByteArray>{startedListening};
        QTest::newRow("1199 s") << 1199 << QList<QByteArray>{startedListening};
        QTest::newRow("1200 s: votable instead") << 1200 << QList<QByteArray>{promptedToRate};
        QTest::newRow("1300 s") << 1300 << QList<QByteArray>{promptedToRate};
    }

    void leavingEarlyIsReportedAsStarted()
    {
        QFETCH(int, seconds);
        QFETCH(QList<QByteArray>, interactions);

        PlayerFixture f;
        QVERIFY(f.ok);
        f.play(0, {anonymousItem(1)});
        f.listen(seconds);
        await(f.player->stop());
        if (!interactions.isEmpty())
            QTRY_COMPARE(f.reports(1, "interaction").size(), interactions.size());
        QVERIFY(f.env.requestsEnded());
        QCOMPARE(f.reports(1, "interaction"), interactions);
    }

    void becomesVotableAt1200Seconds()
    {
        PlayerFixture f;
        QVERIFY(f.ok);
        f.play(0, {anonymousItem(1)});
        f.listen(1199);
        QCOMPARE(f.state().votableSessionId, std::nullopt);
        QCOMPARE(f.state().currentSessionListenedDuration, 1199s);
        f.listen(1);
        QCOMPARE(f.state().votableSessionId, std::optional<QString>(u"1"_s));
        f.listen(100); // counting has stopped; nothing more is sent
        QCOMPARE(f.state().currentSessionListenedDuration, 1200s);
        QTRY_COMPARE(f.reports(1, "interaction").size(), 1);
        QVERIFY(f.env.requestsEnded());
        QCOMPARE(f.reports(1, "interaction"), QList<QByteArray>{promptedToRate});
    }

    void savedPositionCountsTowardTheVote()
    {
        PlayerFixture f;
        QVERIFY(f.ok);
        PlayableItem started = anonymousItem(1);
        started.extras.insert(u"progress_ms"_s, qint64(1190000));
        QCoro::Task<void> start = f.player->playNewSession(0, started, {started});
        QTRY_VERIFY(!f.env.audio->sources().isEmpty());
        f.env.scheduler->advance(200ms);
        await(std::move(start));

        f.listen(9);
        QCOMPARE(f.state().votableSessionId, std::nullopt);
        f.listen(1);
        QCOMPARE(f.state().votableSessionId, std::optional<QString>(u"1"_s));
    }

    void onlyTheDiscoverContextCounts()
    {
        PlayerFixture f;
        QVERIFY(f.ok);
        PlayableItem discovered = sessionItem(1, {{u"progress_ms"_s, qint64(30000)}});
        QCoro::Task<void> start = f.player->playNewSession(0, discovered, {discovered});
        QTRY_VERIFY(!f.env.audio->sources().isEmpty());
        f.env.scheduler->advance(200ms);
        await(std::move(start));
        f.listen(1300);
        QCOMPARE(f.state().votableSessionId, std::nullopt);
        await(f.player->stop());
        QTRY_COMPARE(f.reports(1, "interaction").size(), 1);
        QVERIFY(f.env.requestsEnded());
        // Its counted time is the saved position it started from: 30 s.
        QCOMPARE(f.reports(1, "interaction"), QList<QByteArray>{startedListening});
    }

    void pauseStopsTheCountAndResumeContinuesIt()
    {
        PlayerFixture f;
        QVERIFY(f.ok);
        f.play(0, {anonymousItem(1)});
        f.listen(10);
        await(f.player->pause());
        f.listen(50);
        QCOMPARE(f.state().currentSessionListenedDuration, 10s);
        await(f.player->resume());
        f.listen(5);
        QCOMPARE(f.state().currentSessionListenedDuration, 15s);
    }

    void progressIsSavedEvery15SecondsWhilePlaying()
    {
        PlayerFixture f;
        QVERIFY(f.ok);
        f.play(0, {anonymousItem(1)});
        // Each save is awaited before the next: reports run concurrently and may arrive in any order.
        f.env.audio->emitPosition(14999ms);
        f.listen(15);
        QTRY_COMPARE(f.reports(1, "progress").size(), 1);
        f.env.audio->emitPosition(29000ms);
        f.listen(15);
        QTRY_COMPARE(f.reports(1, "progress").size(), 2);
        await(f.player->pause());
        QTRY_COMPARE(f.reports(1, "progress").size(), 3);
        f.listen(30); // paused: no saves
        QVERIFY(f.env.requestsEnded());
        QCOMPARE(f.reports(1, "progress"),
                 (QList<QByteArray>{R"({"progress_ms":14999})", R"({"progress_ms":29000})", R"({"progress_ms":29000})"}));
    }

    void ownSessionsAreNeverSaved()
    {
        PlayerFixture f;
        QVERIFY(f.ok);
        f.play(0, {sessionItem(1, {{u"isOwnDjSession"_s, true}, {u"progress_ms"_s, qint64(0)}})});
        f.env.audio->emitPosition(40000ms);
        f.listen(60);
        await(f.player->pause());
        await(f.player->stop());
        QVERIFY(f.env.requestsEnded());
        QVERIFY(f.reports(1, "progress").isEmpty());
        QVERIFY(f.reports(1, "interaction").isEmpty());
    }

    void pauseAtTheStartSendsNoProgress()
    {
        PlayerFixture f;
        QVERIFY(f.ok);
        f.play(0, {anonymousItem(1)});
        await(f.player->pause());
        QVERIFY(f.env.requestsEnded());
        QVERIFY(f.reports(1, "progress").isEmpty());
    }

    void failingReportsNeverDisturbPlayback()
    {
        PlayerFixture f;
        QVERIFY(f.ok);
        for (const char *kind : {"progress", "interaction", "completed"})
            f.env.server.answer("POST", u"/users/me/sessions/1/%1"_s.arg(QLatin1String(kind)), 500, R"({"error":"x"})");
        f.play(0, {anonymousItem(1)});
        f.env.audio->emitPosition(1000ms);
        f.listen(1200);
        QVERIFY(f.state().isPlaying);
        QCOMPARE(f.state().votableSessionId, std::optional<QString>(u"1"_s));
        QTRY_VERIFY(!f.reports(1, "interaction").isEmpty());
        QVERIFY(f.state().isPlaying);
    }

    void revealRewritesTheCurrentItem_data()
    {
        QTest::addColumn<QByteArray>("detailsJson");
        QTest::addColumn<QString>("artist");
        QTest::addColumn<std::optional<QUrl>>("art");
        QTest::addColumn<bool>("vip");

        const QByteArray base = R"("id":2,"title":"Amanecer en Ibiza","drive_file_id":"drive-2","status":"ok",)"
                                R"("created_at":"2024-01-01","dj_id":7)";
        QTest::newRow("DJ with picture") << QByteArray(
            "{" + base
            + ",\"dj_username\":\"Aurora\",\"dj_profile_picture_url\":\"https://img.example/a.png\",\"dj_is_vip\":true}")
                                         << u"Aurora"_s << std::optional<QUrl>(QUrl(u"https://img.example/a.png"_s)) << true;
        QTest::newRow("no DJ name, empty picture") << QByteArray("{" + base + R"(,"dj_profile_picture_url":""})")
                                                   << u"DJ Desconocido"_s << std::optional<QUrl>() << false;
        QTest::newRow("no picture") << QByteArray("{" + base + R"(,"dj_username":"Kiko"})") << u"Kiko"_s << std::optional<QUrl>()
                                    << false;
    }

    void revealRewritesTheCurrentItem()
    {
        QFETCH(QByteArray, detailsJson);
        QFETCH(QString, artist);
        QFETCH(std::optional<QUrl>, art);
        QFETCH(bool, vip);

        PlayerFixture f;
        QVERIFY(f.ok);
        PlayableItem anonymous = anonymousItem(2);
        anonymous.artUri = QUrl(u"https://img.example/old.png"_s);
        const auto items = QList<PlayableItem>{anonymousItem(1), anonymous};
        f.play(1, items);

        await(f.player->discoverCurrentSession(details(detailsJson)));

        const PlayableItem &revealed = f.state().currentPlaylist[1];
        QCOMPARE(revealed.title, u"Amanecer en Ibiza"_s);
        QCOMPARE(revealed.artist, std::optional<QString>(artist));
        QCOMPARE(revealed.artUri, art);
        QCOMPARE(revealed.id, u"2"_s);
        QCOMPARE(revealed.extras.value(u"isFromDiscoverContext"_s), QVariant(false));
        QCOMPARE(revealed.extras.value(u"is_vip"_s), QVariant(vip));
        QCOMPARE(revealed.extras.value(u"drive_file_id"_s), QVariant(u"drive-2"_s));
        QCOMPARE(f.state().currentPlaylist[0], items[0]);
        QCOMPARE(f.state().currentDisplayTitle, std::optional<QString>(u"Amanecer en Ibiza"_s));
        QCOMPARE(f.state().currentSessionId, std::optional<QString>(u"2"_s));
    }

    void revealWithoutACurrentItemDoesNothing()
    {
        PlayerFixture f;
        QVERIFY(f.ok);
        const QByteArray json = R"({"id":2,"title":"T","drive_file_id":"d","status":"ok","created_at":"x","dj_id":7})";
        await(f.player->discoverCurrentSession(details(json)));
        QCOMPARE(f.state(), PlayerStateDetails{});
    }

    void voteFlowClearsTheVotableState()
    {
        PlayerFixture f;
        QVERIFY(f.ok);
        f.play(0, {anonymousItem(1)});
        f.listen(1200);
        QCOMPARE(f.state().votableSessionId, std::optional<QString>(u"1"_s));
        f.player->clearVotableSession();
        QCOMPARE(f.state().votableSessionId, std::nullopt);
        QCOMPARE(f.state().currentSessionListenedDuration, 0s);
        await(f.player->stop());
        QTRY_COMPARE(f.reports(1, "interaction").size(), 1);
        QVERIFY(f.env.requestsEnded());
        QCOMPARE(f.reports(1, "interaction"), QList<QByteArray>{promptedToRate}); // no "started" after the vote
    }
};

QTEST_GUILESS_MAIN(TestListeningTracking)
#include "test_listening_tracking.moc"
