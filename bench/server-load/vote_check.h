#pragma once

#include "bench_seeding.h"
#include "vote_ledger.h"

#include <QString>

#include <vector>

namespace sonovela::bench {

struct VoteCheck {
    std::vector<QString> differences; // empty: no write lost, none invented
    std::size_t sessionsChecked = 0;
    std::size_t listenersChecked = 0;
};

// Reads back, after the run, every bench set's vote count and average (through its DJ) and every
// listener's own stars (their discovered list), and compares them with the acknowledged votes.
// `listenerTokens[i]` is listener i's access token, empty when it never signed in.
VoteCheck checkVotes(quint16 port, const BenchAccounts &accounts, const std::vector<QString> &listenerTokens,
                     const VoteLedger &ledger);

} // namespace sonovela::bench
