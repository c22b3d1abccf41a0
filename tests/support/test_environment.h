#pragma once

#include "core/container.h"
#include "fake_http_server.h"
#include "manual_scheduler.h"
#include "services/memory_secure_store.h"

#include <QCoroTask>

namespace sonovela::testing {

// A container wired to a fresh fake server, an in-memory secure store and virtual time.
// Services are created on first read, as in the app.
class TestEnvironment {
public:
    TestEnvironment();

    FakeHttpServer server;
    Container container;
    ManualScheduler *scheduler = nullptr;
    MemorySecureStore *store = nullptr;

    void signIn(const QString &accessToken = QStringLiteral("access-token-1"),
                const QString &refreshToken = QStringLiteral("refresh-token-1"));
};

// Runs the event loop until the task ends; rethrows its failure.
template<typename T>
T await(QCoro::Task<T> task)
{
    return QCoro::waitFor(std::move(task));
}

// The failure text of a task that must fail; an empty text when it succeeded.
template<typename T>
QString failureOf(QCoro::Task<T> task)
{
    try {
        QCoro::waitFor(std::move(task));
    } catch (...) {
        return describeException(std::current_exception());
    }
    return {};
}

} // namespace sonovela::testing
