#pragma once

#include "player_fixture.h"
#include "services/player/player_notifier.h"
#include "test_environment.h"

#include <QByteArray>
#include <QList>

#include <memory>
#include <optional>

// Session records and a view-model fixture for the tests of the listening screens; items and
// the player come from player_fixture.h.
namespace sonovela::testing {

// An anonymous session as the server lists it; drive file "drive-<id>", title "Sesión <id>".
QByteArray anonymousSessionJson(int id, const std::optional<QString> &genre = std::nullopt);
// The details the server gives after a vote for session `id`.
QByteArray detailsJson(int id, const QString &title, const QString &djName, const QString &pictureUrl, bool vip);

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
