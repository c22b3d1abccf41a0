#pragma once

#include "core/container.h"

#include <QTest>

#include <chrono>

namespace sonovela::testing {

// Runs the event loop (bounded) until the query's build has ended, with data or with an error.
template<typename T>
[[nodiscard]] bool waitUntilSettled(const Subscription<T> &subscription,
                                    std::chrono::milliseconds timeout = std::chrono::seconds(5))
{
    return QTest::qWaitFor([&subscription] { return !subscription.value().isLoading(); }, int(timeout.count()));
}

// Runs the event loop (bounded) until the query's build has ended and tells whether it holds data.
template<typename T>
[[nodiscard]] bool waitForData(const Subscription<T> &subscription, std::chrono::milliseconds timeout = std::chrono::seconds(5))
{
    return waitUntilSettled(subscription, timeout) && subscription.value().hasData();
}

} // namespace sonovela::testing
