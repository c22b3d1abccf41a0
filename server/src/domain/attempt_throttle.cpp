#include "domain/attempt_throttle.h"

#include "base/api_error.h"
#include "base/clock.h"

#include <algorithm>

namespace sonovela::server {

AttemptThrottle::AttemptThrottle(const Clock &clock, QString refusal) : m_clock(clock), m_refusal(std::move(refusal)) {}

AttemptThrottle::Attempt::Attempt(Attempt &&other) noexcept
    : m_throttle(std::exchange(other.m_throttle, nullptr)), m_keys(std::move(other.m_keys)), m_outcome(other.m_outcome)
{
}

AttemptThrottle::Attempt::~Attempt()
{
    if (m_throttle)
        m_throttle->end(m_keys, m_outcome);
}

qint64 AttemptThrottle::secondsToWait(const Record &record, const ThrottleRule &rule, qint64 now) const
{
    if (record.counted < rule.freeAttempts)
        return 0;
    // Doubling stops at the ceiling long before the shift could overflow.
    const int doublings = std::min(record.counted - rule.freeAttempts, 30);
    const qint64 delay = std::min<qint64>(rule.firstDelay.count() << doublings, rule.maxDelay.count());
    return std::max<qint64>(0, record.lastAt + delay - now);
}

AttemptThrottle::Attempt AttemptThrottle::begin(std::vector<Key> keys)
{
    const std::lock_guard lock(m_mutex);
    const qint64 now = m_clock.nowSeconds();
    forgetOld(now);
    qint64 wait = 0;
    for (const Key &key : keys) {
        const auto found = m_records.find(key.name);
        if (found != m_records.end())
            wait = std::max(wait, secondsToWait(found->second, key.rule, now));
    }
    if (wait > 0)
        throw ApiError::tooManyRequests(m_refusal, wait);
    for (const Key &key : keys) {
        if (key.counting != Counting::Failures)
            count(key, now);
    }
    return Attempt(*this, std::move(keys));
}

void AttemptThrottle::count(const Key &key, qint64 now)
{
    Record &record = m_records[key.name];
    ++record.counted;
    record.lastAt = now;
    record.memory = std::max(record.memory, key.rule.memory);
}

void AttemptThrottle::end(const std::vector<Key> &keys, Attempt::Outcome outcome)
{
    const std::lock_guard lock(m_mutex);
    const qint64 now = m_clock.nowSeconds();
    for (const Key &key : keys) {
        if (outcome != Attempt::Outcome::Succeeded && key.counting == Counting::Failures) {
            count(key, now);
        } else if (outcome == Attempt::Outcome::Succeeded && key.counting == Counting::UntilSuccess) {
            m_records.erase(key.name);
        } else if (outcome == Attempt::Outcome::Unchecked && key.counting != Counting::Failures) {
            // Counted when it began; it was no attempt after all.
            const auto found = m_records.find(key.name);
            if (found != m_records.end() && found->second.counted > 0)
                --found->second.counted;
        }
    }
}

// Unknown e-mails and every client are counted like accounts, so the map is swept as it is used.
void AttemptThrottle::forgetOld(qint64 now)
{
    std::erase_if(m_records, [now](const auto &entry) { return now - entry.second.lastAt >= entry.second.memory.count(); });
}

} // namespace sonovela::server
