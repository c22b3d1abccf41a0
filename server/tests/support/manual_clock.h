#pragma once

#include "base/clock.h"

#include <chrono>
#include <mutex>

namespace sonovela::server::testing {

// A clock that moves only when a test advances it; read from the server's threads.
class ManualClock final : public Clock {
public:
    ManualClock() : m_now(QDateTime(QDate(2030, 1, 1), QTime(12, 0), Qt::UTC)) {}

    QDateTime now() const override
    {
        std::lock_guard lock(m_mutex);
        return m_now;
    }

    void advance(std::chrono::seconds step)
    {
        std::lock_guard lock(m_mutex);
        m_now = m_now.addSecs(step.count());
    }

private:
    mutable std::mutex m_mutex;
    QDateTime m_now;
};

} // namespace sonovela::server::testing
