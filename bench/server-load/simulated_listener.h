#pragma once

#include "bench_seeding.h"
#include "vote_ledger.h"

#include <QString>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <random>
#include <vector>

namespace sonovela::server::harness {
class JsonClient;
struct Answer;
} // namespace sonovela::server::harness

namespace sonovela::bench {

enum class RequestKind { SignIn, Discover, StreamUrl, Progress, Completed, Vote };
inline constexpr RequestKind requestKinds[] = {RequestKind::SignIn,   RequestKind::Discover,  RequestKind::StreamUrl,
                                               RequestKind::Progress, RequestKind::Completed, RequestKind::Vote};
const char *nameOf(RequestKind kind);

struct Sample {
    RequestKind kind;
    double latencyMs;
    bool ok;
};

struct ListeningPlan {
    int progressSaves = 3;              // positions saved along a set before the one near its end
    std::chrono::milliseconds pause{0}; // between two requests of one listener
    // Each listener starts at a random moment within its first pause, rather than all in one instant
    // (which kept their Discovers arriving together, cycle after cycle).
    bool staggered = false;
    std::chrono::steady_clock::time_point deadline;
};

// One listener on a connection of its own. It signs in (again after a failed attempt, as a user
// would); then, until the deadline, it takes a set of the bench's DJ from Discover, gets its stream
// URL and saves progress along it up to its end; once the set's length has passed since the stream URL,
// it reports it completed and votes it. Meanwhile it begins other sets, so several are under way at
// once and the requests keep coming. Every request is timed; any answer but the expected one is an error.
class SimulatedListener {
public:
    SimulatedListener(quint16 port, int id, ListenerAccount account, const std::map<qint64, BenchSession> &sessions,
                      quint32 seed);
    ~SimulatedListener();

    // True once signed in, within `attempts` tries.
    bool signIn(int attempts);
    void listen(const ListeningPlan &plan);

    const std::vector<Sample> &samples() const { return m_samples; }
    const VoteLedger &votes() const { return m_votes; }
    const std::vector<QString> &errors() const { return m_errors; }
    const QString &token() const { return m_token; }
    // Discover held none of the bench's sets this listener had not voted.
    bool ranOutOfSets() const { return m_ranOutOfSets; }

private:
    enum class Outcome { Ok, Failed, Unanswered, PastDeadline, NothingLeft };

    // A set under way: its stream URL handed out, its completion due once it has played through.
    struct Listening {
        const BenchSession *set;
        std::chrono::steady_clock::time_point finishesAt;
    };

    // One step, finishing a set or beginning one; false when the run is over (deadline or no set left).
    bool listenToOneSet(const ListeningPlan &plan);
    Outcome beginOneSet(const ListeningPlan &plan);
    bool finishOldest(const ListeningPlan &plan);
    Outcome send(RequestKind kind, int expectedStatus, const ListeningPlan *plan,
                 const std::function<server::harness::Answer()> &request, server::harness::Answer *answer = nullptr);

    std::unique_ptr<server::harness::JsonClient> m_client;
    int m_id;
    ListenerAccount m_account;
    const std::map<qint64, BenchSession> &m_sessions;
    std::mt19937 m_random;
    std::deque<Listening> m_listening;
    QString m_token;
    std::vector<Sample> m_samples;
    VoteLedger m_votes;
    std::vector<QString> m_errors;
    bool m_ranOutOfSets = false;
};

} // namespace sonovela::bench
