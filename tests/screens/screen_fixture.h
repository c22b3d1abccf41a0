#pragma once

#include "screen_harness.h"
#include "services/player/player_notifier.h"
#include "test_environment.h"

#include <QQuickItem>

#include <functional>
#include <memory>

namespace sonovela::testing {

// The set-up every screen test shares: a fresh environment and harness per test function and the
// screen it shows. A test class derives from it, calls startScreens() from init() and
// finishScreens() from cleanup().
class ScreenFixture {
protected:
    enum class Start { SignedOut, SignedIn };

    [[nodiscard]] bool startScreens(Start start = Start::SignedOut)
    {
        return startScreens([start](TestEnvironment &fresh) { return start == Start::SignedOut || fresh.startSignedIn(); });
    }

    // The same with a set-up of the test's own (a sign-in as someone, answers, overrides), run on
    // the fresh environment before the harness opens; false when it failed.
    [[nodiscard]] bool startScreens(const std::function<bool(TestEnvironment &)> &prepare)
    {
        env = std::make_unique<TestEnvironment>();
        if (!prepare(*env))
            return false;
        harness = std::make_unique<ScreenHarness>(env->container);
        return true;
    }

    // Shows a type of the module filling the window, with these initial properties, and keeps it
    // as `screen`; nullptr when it cannot be built.
    QQuickItem *showScreen(const QString &type, const QVariantMap &properties = {})
    {
        screen = harness->showScreen(type, properties);
        return screen;
    }

    void finishScreens()
    {
        screen = nullptr;
        harness.reset();
        env.reset();
    }

    // The item of the shown screen with this object name, or nullptr.
    QQuickItem *item(const QString &objectName) const { return findItem(screen, objectName); }
    PlayerNotifier &player() { return env->container.read(playerProvider); }

    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<ScreenHarness> harness;
    QQuickItem *screen = nullptr;
};

} // namespace sonovela::testing
