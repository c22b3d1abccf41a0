#pragma once

#include <QString>

#include <map>
#include <set>
#include <vector>

namespace sonovela::bench {

// A session's votes as the server reports them.
struct SessionTotals {
    qint64 votes = 0;
    double average = 0.0; // 0 without votes
};

// The votes the server acknowledged (201), and the sessions whose vote got no answer at all.
class VoteLedger {
public:
    void acknowledge(qint64 listenerId, qint64 sessionId, int stars);
    // The vote may or may not have landed: its session and listener cannot be checked exactly.
    void unsettle(qint64 listenerId, qint64 sessionId);
    void merge(const VoteLedger &other);

    qint64 acknowledgedCount() const;
    // What the acknowledged votes imply for a session: count and average as SQL's AVG computes it.
    SessionTotals expectedTotals(qint64 sessionId) const;
    // One listener's acknowledged stars per session.
    std::map<qint64, int> ratingsOf(qint64 listenerId) const;

    // Every difference between the acknowledged votes and the totals reported for each session;
    // a session voted by the bench but missing from the report counts too.
    std::vector<QString> compareTotals(const std::map<qint64, SessionTotals> &reported) const;
    // Every difference between a listener's acknowledged stars and the stars reported as theirs.
    std::vector<QString> compareRatings(qint64 listenerId, const std::map<qint64, int> &reported) const;

private:
    struct Tally {
        qint64 count = 0;
        qint64 sum = 0;
    };

    bool isUnsettled(qint64 sessionId) const { return m_unsettledSessions.contains(sessionId); }

    std::map<qint64, Tally> m_tallies;
    std::map<qint64, std::map<qint64, int>> m_ratings; // listener -> session -> stars
    std::set<qint64> m_unsettledSessions;
};

} // namespace sonovela::bench
