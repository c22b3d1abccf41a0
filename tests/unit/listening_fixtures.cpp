#include "listening_fixtures.h"

#include "services/player/player_notifier.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace sonovela::testing {

QByteArray anonymousSessionJson(int id, const std::optional<QString> &genre)
{
    QJsonObject session{{u"id"_s, id},
                        {u"drive_file_id"_s, u"drive-%1"_s.arg(id)},
                        {u"placeholder_title"_s, u"Sesión %1"_s.arg(id)},
                        {u"progress_ms"_s, 90000}};
    if (genre)
        session.insert(u"genre"_s, *genre);
    return QJsonDocument(session).toJson(QJsonDocument::Compact);
}

QByteArray detailsJson(int id, const QString &title, const QString &djName, const QString &pictureUrl, bool vip)
{
    const QJsonObject details{{u"id"_s, id},
                              {u"title"_s, title},
                              {u"drive_file_id"_s, u"drive-%1"_s.arg(id)},
                              {u"average_rating"_s, 8.0},
                              {u"total_votes"_s, 1},
                              {u"status"_s, u"processed"_s},
                              {u"created_at"_s, u"2024-04-02T20:15:00"_s},
                              {u"dj_id"_s, 9},
                              {u"dj_username"_s, djName},
                              {u"dj_profile_picture_url"_s, pictureUrl},
                              {u"dj_is_vip"_s, vip}};
    return QJsonDocument(details).toJson(QJsonDocument::Compact);
}

PlayableItem anonymousItem(int id)
{
    const QString sessionId = QString::number(id);
    return {.id = sessionId,
            .title = u"Sesión %1"_s.arg(id),
            .artist = u"Sesión Anónima"_s,
            .duration = std::nullopt,
            .artUri = std::nullopt,
            .extras = {{u"app_session_id"_s, sessionId},
                       {u"drive_file_id"_s, u"drive-%1"_s.arg(id)},
                       {u"isFromDiscoverContext"_s, true}}};
}

PlayableItem revealedItem(int id, const QString &djName, const std::optional<QUrl> &art)
{
    PlayableItem item = anonymousItem(id);
    item.title = u"Set %1"_s.arg(id);
    item.artist = djName;
    item.artUri = art;
    item.extras.remove(u"isFromDiscoverContext"_s);
    return item;
}

void serveStreams(TestEnvironment &env, const QList<PlayableItem> &playlist)
{
    for (const PlayableItem &item : playlist) {
        const QString drive = item.extras.value(u"drive_file_id"_s).toString();
        env.server.answer("GET", u"/sessions/stream_url/"_s + drive, 200,
                          R"({"stream_url":"http://127.0.0.1:9/)" + drive.toUtf8() + R"(.mp3"})");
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

} // namespace sonovela::testing
