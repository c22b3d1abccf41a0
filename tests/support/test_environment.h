#pragma once

#include "core/container.h"
#include "fake_audio_player.h"
#include "fake_http_server.h"
#include "manual_scheduler.h"
#include "services/auth_notifier.h"
#include "services/memory_secure_store.h"

#include <QCoroTask>
#include <QEventLoop>

#include <exception>
#include <functional>
#include <optional>

namespace sonovela::testing {

// Where the tokens go: an in-memory store, or the app's own store (the platform keyring).
enum class TokenStore { Memory, Platform };

// What "/profile/me" answers in a signed-in start when the test names no profile.
inline const QByteArray plainListenerProfile = QByteArrayLiteral(R"({"id":1,"username":"oyente"})");

// A container wired to a fresh fake server, an in-memory secure store and virtual time.
// Services are created on first read, as in the app.
class TestEnvironment {
public:
    explicit TestEnvironment(TokenStore tokens = TokenStore::Memory);

    FakeHttpServer server;
    // Where the API client goes; the fake server unless a test changes it before first use.
    QUrl baseUrl = server.baseUrl();
    // The API client's connect and receive time-outs, on the manual clock. Tests that move the
    // clock far without serving the network set them longer, so requests are not cut.
    Milliseconds requestTimeout{15000};
    // The receive time-out alone, for tests that tell the two deadlines apart.
    std::optional<Milliseconds> receiveTimeout;
    Container container;
    ManualScheduler *scheduler = nullptr;
    // The in-memory store; none when the tokens go to the platform keyring.
    MemorySecureStore *store = nullptr;
    // The player controller's output; created when the controller first needs it.
    FakeAudioPlayer *audio = nullptr;

    // Stores tokens, has "/profile/me" answer `profile` to the start-up check and then, in turn,
    // `laterProfiles` (the last answer repeats), creates the auth state and waits (bounded) until
    // the start-up check signed in. Answers for other paths may be queued before or after.
    [[nodiscard]] bool startSignedIn(const QByteArray &profile = plainListenerProfile,
                                     const QList<FakeHttpServer::Answer> &laterProfiles = {});
    // Stores tokens only: the start-up check runs once the auth state is first read.
    void signIn(const QString &accessToken = QStringLiteral("access-token-1"),
                const QString &refreshToken = QStringLiteral("refresh-token-1"));
    // Creates the auth state and waits (bounded) until its start-up check ends in `expected`.
    [[nodiscard]] bool authSettlesAs(AuthStatus expected);
    // Runs the event loop until the API client has no request running and their callers have
    // handled the outcome (bounded by 5 s of real time): the sentinel that shows nothing more
    // reaches the server or the screen, instead of waiting a fixed time.
    [[nodiscard]] bool requestsEnded();
    // Moves the clock a second at a time until `done`, letting the requests of each second end;
    // false when `limit` passes first (or a request does not end).
    [[nodiscard]] bool advanceUntil(Milliseconds limit, const std::function<bool()> &done);
};

namespace detail {

// QCoro 0.8's waitFor() never returns when the task throws; this one rethrows instead.
template<typename T>
QCoro::Task<void> settle(QCoro::Task<T> task, std::optional<T> &result, std::exception_ptr &error, QEventLoop &loop, bool &done)
{
    try {
        result.emplace(co_await task);
    } catch (...) {
        error = std::current_exception();
    }
    done = true;
    loop.quit();
}

inline QCoro::Task<void> settleVoid(QCoro::Task<void> task, std::exception_ptr &error, QEventLoop &loop, bool &done)
{
    try {
        co_await task;
    } catch (...) {
        error = std::current_exception();
    }
    done = true;
    loop.quit();
}

} // namespace detail

// Runs the event loop until the task ends; returns its value or rethrows its failure.
template<typename T>
T await(QCoro::Task<T> task)
{
    QEventLoop loop;
    std::exception_ptr error;
    bool done = false;
    if constexpr (std::is_void_v<T>) {
        detail::settleVoid(std::move(task), error, loop, done);
        if (!done)
            loop.exec();
        if (error)
            std::rethrow_exception(error);
    } else {
        std::optional<T> result;
        detail::settle(std::move(task), result, error, loop, done);
        if (!done)
            loop.exec();
        if (error)
            std::rethrow_exception(error);
        return std::move(*result);
    }
}

// The failure text of a task that must fail; an empty text when it succeeded.
template<typename T>
QString failureOf(QCoro::Task<T> task)
{
    try {
        await(std::move(task));
    } catch (...) {
        return describeException(std::current_exception());
    }
    return {};
}

} // namespace sonovela::testing
