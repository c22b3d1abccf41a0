#pragma once

#include "services/audio/playable_item.h"
#include "services/player/player_notifier.h"
#include "test_environment.h"

#include <QByteArray>
#include <QList>

#include <memory>
#include <optional>

// Sessions, items and a started player for the tests of the listening screens.
namespace sonovela::testing {

// An anonymous session as the server lists it; drive file "drive-<id>", title "Sesión <id>".
QByteArray anonymousSessionJson(int id, const std::optional<QString> &genre = std::nullopt);
// The details the server gives after a vote for session `id`.
QByteArray detailsJson(int id, const QString &title, const QString &djName, const QString &pictureUrl, bool vip);

// A playlist item for session `id`, with the Discover context or with a known DJ.
PlayableItem anonymousItem(int id);
PlayableItem revealedItem(int id, const QString &djName, const std::optional<QUrl> &art = std::nullopt);

// Answers the stream URL of each item's drive file; the fake output echoes transport commands.
void serveStreams(TestEnvironment &env, const QList<PlayableItem> &playlist);
// Starts `playlist` at `index` through the real controller and waits until it plays.
[[nodiscard]] bool startPlaying(TestEnvironment &env, const QList<PlayableItem> &playlist, int index);
// One listen tick per second of virtual time.
void listenFor(TestEnvironment &env, int seconds);

// A fresh signed-in environment per test and a view-model of type VM opened on it.
template<typename VM>
class ViewModelFixture {
protected:
    [[nodiscard]] bool startEnvironment()
    {
        env = std::make_unique<TestEnvironment>();
        return env->startSignedIn();
    }

    void open()
    {
        viewModel = std::make_unique<VM>();
        viewModel->attach(env->container);
    }

    void finish()
    {
        viewModel.reset();
        env.reset();
    }

    PlayerNotifier &player() { return env->container.read(playerProvider); }

    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<VM> viewModel;
};

} // namespace sonovela::testing
