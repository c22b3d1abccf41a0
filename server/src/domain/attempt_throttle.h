#pragma once

#include <QString>

#include <chrono>
#include <map>
#include <mutex>
#include <vector>

namespace sonovela::server {

class Clock;

// How one kind of key is slowed: a few free attempts, then each further one waits a delay after the
// last counted one that doubles with each, up to a ceiling; a key's count is forgotten once its last
// counted attempt is `memory` old.
struct ThrottleRule {
    int freeAttempts;
    std::chrono::seconds firstDelay;
    std::chrono::seconds maxDelay;
    std::chrono::seconds memory;
};

// One secret (a password, a key) guessed by one party: five free, then 1 s, 2 s, 4 s... up to 15 minutes.
inline constexpr ThrottleRule secretGuessRule{5, std::chrono::seconds(1), std::chrono::minutes(15), std::chrono::hours(1)};

// Attempts per key (an account from one client, a client, a user...) by the server's clock.
// The counts live in memory only.
class AttemptThrottle {
public:
    enum class Counting {
        // From its start, so parallel guesses get no more; a success forgets the key's whole count
        // (an account's failures: its owner got in).
        UntilSuccess,
        // Once it has failed: many people behind one address may sign in at once (a client's count).
        Failures,
        // From its start, successes too (registrations).
        Every,
    };
    struct Key {
        QString name;
        ThrottleRule rule;
        Counting counting;
    };

    // `refusal` is the text of the 429 answers.
    AttemptThrottle(const Clock &clock, QString refusal);

    // One attempt on several keys: counted against all of them unless marked as a success before it ends.
    class Attempt {
    public:
        ~Attempt();
        Attempt(Attempt &&other) noexcept;
        Attempt(const Attempt &) = delete;
        Attempt &operator=(const Attempt &) = delete;
        Attempt &operator=(Attempt &&) = delete;
        void succeeded() { m_outcome = Outcome::Succeeded; }
        // Never checked (the server was too busy to): counted only against the keys that count failures
        // (a client), so a flood still spends its free attempts, but an account is not slowed by it.
        void unchecked() { m_outcome = Outcome::Unchecked; }

    private:
        friend class AttemptThrottle;
        enum class Outcome { Failed, Succeeded, Unchecked };
        Attempt(AttemptThrottle &throttle, std::vector<Key> keys) : m_throttle(&throttle), m_keys(std::move(keys)) {}

        AttemptThrottle *m_throttle;
        std::vector<Key> m_keys;
        Outcome m_outcome = Outcome::Failed;
    };

    // Refused with 429 and the seconds to wait while any key must still wait.
    Attempt begin(std::vector<Key> keys);

private:
    struct Record {
        int counted = 0;
        qint64 lastAt = 0; // seconds since the epoch
        std::chrono::seconds memory{0};
    };

    qint64 secondsToWait(const Record &record, const ThrottleRule &rule, qint64 now) const;
    void count(const Key &key, qint64 now);
    void end(const std::vector<Key> &keys, Attempt::Outcome outcome);
    void forgetOld(qint64 now);

    const Clock &m_clock;
    const QString m_refusal;
    std::mutex m_mutex;
    std::map<QString, Record> m_records;
};

} // namespace sonovela::server
