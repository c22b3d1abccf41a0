#pragma once

#include "services/audio/playable_item.h"
#include "services/player/player_notifier.h"
#include "test_environment.h"

#include <QByteArray>
#include <QList>
#include <QVariantMap>

#include <optional>

// Playlist items, served streams and a started player for every test that plays sessions.
namespace sonovela::testing {

// Session `id` as the player gets it: drive file "drive-<id>", title "Sesión <id>", with more extras.
PlayableItem sessionItem(int id, const QVariantMap &moreExtras = {});
// The same in the Discover context: anonymous, its listening counts toward the vote.
PlayableItem anonymousItem(int id);
// The same after the vote: title "Set <id>" by a known DJ, out of the Discover context.
PlayableItem revealedItem(int id, const QString &djName, const std::optional<QUrl> &art = std::nullopt);

// The stream address served for a drive file: http://127.0.0.1:9/<drive file>.mp3.
QUrl streamUrlOf(const QString &driveFileId);
// Answers the stream URL of each item's drive file; the fake output echoes transport commands.
void serveStreams(TestEnvironment &env, const QList<PlayableItem> &playlist);
// Starts `playlist` at `index` through the real controller and tells whether it plays.
[[nodiscard]] bool startPlaying(TestEnvironment &env, const QList<PlayableItem> &playlist, int index);
// One listen tick per second of virtual time.
void listenFor(TestEnvironment &env, int seconds);

// A signed-in environment whose player can play sessions 1 to 3 through the fake output; the
// server accepts their reports.
class PlayerFixture {
public:
    PlayerFixture();

    void play(int index, const QList<PlayableItem> &items);
    void listen(int seconds) { listenFor(env, seconds); }
    // The bodies of one kind of report ("progress", "interaction", "completed"), in arrival order.
    QList<QByteArray> reports(int sessionId, const char *kind) const;
    const PlayerStateDetails &state() const { return player->state(); }

    TestEnvironment env;
    PlayerNotifier *player = nullptr;
    bool ok = false;
};

} // namespace sonovela::testing
