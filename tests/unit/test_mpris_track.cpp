#include "services/desktop/mpris_track.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace sonovela;

namespace {

PlayableItem item(const QString &id, const QString &title, const std::optional<QString> &artist,
                  const std::optional<QUrl> &art = std::nullopt)
{
    return {.id = id,
            .title = title,
            .artist = artist,
            .duration = std::nullopt,
            .artUri = art,
            .extras = {{u"app_session_id"_s, id}}};
}

PlayerStateDetails playing(const PlayableItem &current, std::optional<Milliseconds> duration = std::nullopt)
{
    return {.isPlaying = true,
            .duration = duration,
            .currentSessionId = current.id,
            .currentDisplayTitle = current.title,
            .currentPlaylist = {current},
            .currentIndex = 0};
}

} // namespace

class TestMprisTrack : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void noSessionGivesNoTrackAndStopped()
    {
        const PlayerStateDetails fresh;
        QVERIFY(!mpris::currentTrack(fresh));
        QCOMPARE(mpris::playbackStatus(fresh), u"Stopped"_s);
    }

    void anAnonymousSessionShowsOnlyWhatThePlayersShow()
    {
        // Even an art address on the anonymous item stays off the bus: the full player shows a question mark.
        const PlayableItem anonymous = item(u"42"_s, u"Sesión 42"_s, u"Sesión Anónima"_s,
                                            QUrl(u"https://cdn.example.com/dj.jpg"_s));
        const QVariantMap metadata = mpris::currentTrack(playing(anonymous))->metadata();
        QCOMPARE(metadata.value(u"xesam:title"_s).toString(), u"Sesión 42"_s);
        QCOMPARE(metadata.value(u"xesam:artist"_s).toStringList(), QStringList{u"Sesión Anónima"_s});
        QCOMPARE(metadata.value(u"mpris:trackid"_s).value<QDBusObjectPath>().path(), u"/app/sonovela/session/42"_s);
        QVERIFY(!metadata.contains(u"mpris:artUrl"_s));
        QVERIFY(!metadata.contains(u"mpris:length"_s));
    }

    void aRevealedSessionShowsItsDjPictureAndLength()
    {
        const PlayableItem revealed = item(u"7"_s, u"Sunrise Set"_s, u"dj_alba"_s, QUrl(u"https://cdn.example.com/alba.jpg"_s));
        const QVariantMap metadata = mpris::currentTrack(playing(revealed, 1h + 1ms))->metadata();
        QCOMPARE(metadata.value(u"xesam:title"_s).toString(), u"Sunrise Set"_s);
        QCOMPARE(metadata.value(u"xesam:artist"_s).toStringList(), QStringList{u"dj_alba"_s});
        QCOMPARE(metadata.value(u"mpris:artUrl"_s).toString(), u"https://cdn.example.com/alba.jpg"_s);
        QCOMPARE(metadata.value(u"mpris:length"_s).toLongLong(), 3600001000LL);
    }

    void aMissingArtistReadsAsTheFullPlayerSaysIt()
    {
        const auto track = mpris::currentTrack(playing(item(u"7"_s, u"Set"_s, std::nullopt)));
        QCOMPARE(track->djLine, u"Artista desconocido"_s);
    }

    void aZeroLengthIsNoLength() { QVERIFY(!mpris::currentTrack(playing(item(u"7"_s, u"Set"_s, u"dj"_s), 0ms))->length); }

    void statusFollowsThePlayer()
    {
        PlayerStateDetails state = playing(item(u"1"_s, u"S"_s, u"dj"_s));
        QCOMPARE(mpris::playbackStatus(state), u"Playing"_s);
        state.isPlaying = false;
        QCOMPARE(mpris::playbackStatus(state), u"Paused"_s);
    }

    void trackIdsAreValidObjectPaths_data()
    {
        QTest::addColumn<QString>("sessionId");
        QTest::addColumn<QString>("path");
        QTest::newRow("decimal") << u"1234"_s << u"/app/sonovela/session/1234"_s;
        QTest::newRow("other characters") << u"a-b/ñ"_s << u"/app/sonovela/session/a_2db_2f_c3_b1"_s;
        QTest::newRow("empty") << QString() << u"/app/sonovela/session/_"_s;
    }

    void trackIdsAreValidObjectPaths()
    {
        QFETCH(QString, sessionId);
        QFETCH(QString, path);
        QCOMPARE(mpris::trackId(sessionId).path(), path);
    }

    void loopStatusMapsBothWays()
    {
        QCOMPARE(mpris::loopStatus(LoopModeSetting::sequential), u"Playlist"_s);
        QCOMPARE(mpris::loopStatus(LoopModeSetting::off), u"None"_s);
        QCOMPARE(mpris::loopModeFor(u"Playlist"_s), LoopModeSetting::sequential);
        QCOMPARE(mpris::loopModeFor(u"None"_s), LoopModeSetting::off);
        QVERIFY(!mpris::loopModeFor(u"Track"_s));
    }
};

QTEST_MAIN(TestMprisTrack)
#include "test_mpris_track.moc"
