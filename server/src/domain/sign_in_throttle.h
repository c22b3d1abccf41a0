#pragma once

#include <QString>

#include <chrono>
#include <map>
#include <mutex>
#include <vector>

namespace sonovela::server {

class Clock;

// Failed sign-ins per account over a sliding window. At the limit, further attempts are refused before
// any password is checked; attempts still being checked count too, so parallel guesses get no more.
class SignInThrottle {
public:
    static constexpr int maxFailures = 5;
    static constexpr std::chrono::minutes window{15};

    explicit SignInThrottle(const Clock &clock);

    // One attempt for one account: a failure unless marked as a success before it ends.
    class Attempt {
    public:
        ~Attempt();
        Attempt(const Attempt &) = delete;
        Attempt &operator=(const Attempt &) = delete;
        void succeeded() { m_succeeded = true; }

    private:
        friend class SignInThrottle;
        Attempt(SignInThrottle &throttle, QString account) : m_throttle(throttle), m_account(std::move(account)) {}

        SignInThrottle &m_throttle;
        QString m_account;
        bool m_succeeded = false;
    };

    // Refused with 429 while the account has no attempt left.
    Attempt begin(const QString &account);

private:
    struct Record {
        std::vector<qint64> failures; // seconds since the epoch, oldest first
        int checking = 0;
    };

    void end(const QString &account, bool succeeded);
    void forgetExpired(Record &record, qint64 now) const;
    void forgetIdleAccounts(qint64 now);

    const Clock &m_clock;
    std::mutex m_mutex;
    std::map<QString, Record> m_records;
};

} // namespace sonovela::server
