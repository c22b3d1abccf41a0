#include "domain/sign_in_throttle.h"

#include "base/api_error.h"
#include "base/clock.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace sonovela::server {

namespace {

constexpr qint64 windowSeconds = std::chrono::seconds(SignInThrottle::window).count();

} // namespace

SignInThrottle::SignInThrottle(const Clock &clock) : m_clock(clock)
{
}

SignInThrottle::Attempt::~Attempt()
{
    m_throttle.end(m_account, m_succeeded);
}

SignInThrottle::Attempt SignInThrottle::begin(const QString &account)
{
    std::lock_guard lock(m_mutex);
    Record &record = m_records[account];
    forgetExpired(record, m_clock.nowSeconds());
    if (qsizetype(record.failures.size()) + record.checking >= maxFailures)
        throw ApiError::tooManyRequests(u"Demasiados intentos de inicio de sesión. Inténtalo de nuevo más tarde."_s);
    ++record.checking;
    return Attempt(*this, account);
}

void SignInThrottle::end(const QString &account, bool succeeded)
{
    std::lock_guard lock(m_mutex);
    Record &record = m_records[account];
    --record.checking;
    const qint64 now = m_clock.nowSeconds();
    if (succeeded)
        record.failures.clear();
    else
        record.failures.push_back(now);
    // Unknown e-mails are counted like accounts (a refusal must not tell which exist), so the map is swept.
    forgetIdleAccounts(now);
}

void SignInThrottle::forgetExpired(Record &record, qint64 now) const
{
    const auto stillCounted = std::find_if(record.failures.begin(), record.failures.end(),
                                           [now](qint64 failedAt) { return now - failedAt < windowSeconds; });
    record.failures.erase(record.failures.begin(), stillCounted);
}

void SignInThrottle::forgetIdleAccounts(qint64 now)
{
    for (auto entry = m_records.begin(); entry != m_records.end();) {
        forgetExpired(entry->second, now);
        if (entry->second.failures.empty() && entry->second.checking == 0)
            entry = m_records.erase(entry);
        else
            ++entry;
    }
}

} // namespace sonovela::server
