#include "player_fixture.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace sonovela::testing {

PlayableItem sessionItem(int id, const QVariantMap &moreExtras)
{
    const QString sessionId = QString::number(id);
    QVariantMap extras{{u"app_session_id"_s, sessionId}, {u"drive_file_id"_s, u"drive-%1"_s.arg(id)}};
    extras.insert(moreExtras);
    return {.id = sessionId,
            .title = u"Sesión %1"_s.arg(id),
            .artist = u"Sesión Anónima"_s,
            .duration = std::nullopt,
            .artUri = std::nullopt,
            .extras = extras};
}

PlayableItem anonymousItem(int id)
{
    return sessionItem(id, {{u"isFromDiscoverContext"_s, true}});
}

PlayableItem revealedItem(int id, const QString &djName, const std::optional<QUrl> &art)
{
    PlayableItem item = sessionItem(id);
    item.title = u"Set %1"_s.arg(id);
    item.artist = djName;
    item.artUri = art;
    return item;
}

QUrl streamUrlOf(const QString &driveFileId)
{
    return QUrl(u"http://127.0.0.1:9/%1.mp3"_s.arg(driveFileId));
}

void serveStreams(TestEnvironment &env, const QList<PlayableItem> &playlist)
{
    for (const PlayableItem &item : playlist) {
        const QString drive = item.extras.value(u"drive_file_id"_s).toString();
        const QByteArray answer = R"({"stream_url":")" + streamUrlOf(drive).toEncoded() + R"("})";
        env.server.answer("GET", u"/sessions/stream_url/"_s + drive, 200, answer);
    }
    env.container.read(playerProvider);
    env.audio->setEchoesTransport(true);
}

bool startPlaying(TestEnvironment &env, const QList<PlayableItem> &playlist, int index)
{
    serveStreams(env, playlist);
    PlayerNotifier &player = env.container.read(playerProvider);
    await(player.playNewSession(index, playlist[index], playlist));
    return player.state().isPlaying && player.state().currentIndex == index;
}

void listenFor(TestEnvironment &env, int seconds)
{
    for (int second = 0; second < seconds; ++second)
        env.scheduler->advance(1s);
}

PlayerFixture::PlayerFixture()
{
    env.requestTimeout = std::chrono::hours(24); // the tests move the clock by up to half an hour
    ok = env.startSignedIn();
    serveStreams(env, {sessionItem(1), sessionItem(2), sessionItem(3)});
    for (int id = 1; id <= 3; ++id) {
        for (const char *report : {"progress", "interaction", "completed"})
            env.server.answer("POST", u"/users/me/sessions/%1/%2"_s.arg(id).arg(QLatin1String(report)), 200, "{}");
    }
    player = &env.container.read(playerProvider);
}

void PlayerFixture::play(int index, const QList<PlayableItem> &items)
{
    await(player->playNewSession(index, items[index], items));
}

QList<QByteArray> PlayerFixture::reports(int sessionId, const char *kind) const
{
    QList<QByteArray> bodies;
    const auto path = u"/users/me/sessions/%1/%2"_s.arg(sessionId).arg(QLatin1String(kind));
    for (const auto &request : env.server.requestsTo("POST", path))
        bodies << request.body;
    return bodies;
}

} // namespace sonovela::testing
