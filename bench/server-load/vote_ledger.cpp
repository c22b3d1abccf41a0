#include "vote_ledger.h"

using namespace Qt::StringLiterals;

namespace sonovela::bench {

namespace {

QString unsettledNote(bool unsettled)
{
    return unsettled ? u" (a vote on it went unanswered)"_s : QString();
}

} // namespace

void VoteLedger::acknowledge(qint64 listenerId, qint64 sessionId, int stars)
{
    Tally &tally = m_tallies[sessionId];
    ++tally.count;
    tally.sum += stars;
    m_ratings[listenerId][sessionId] = stars;
}

void VoteLedger::unsettle(qint64 listenerId, qint64 sessionId)
{
    m_unsettledSessions.insert(sessionId);
    m_ratings[listenerId]; // the listener is known even without an acknowledged vote
}

void VoteLedger::merge(const VoteLedger &other)
{
    for (const auto &[sessionId, tally] : other.m_tallies) {
        m_tallies[sessionId].count += tally.count;
        m_tallies[sessionId].sum += tally.sum;
    }
    for (const auto &[listenerId, ratings] : other.m_ratings)
        m_ratings[listenerId].insert(ratings.begin(), ratings.end());
    m_unsettledSessions.insert(other.m_unsettledSessions.begin(), other.m_unsettledSessions.end());
}

qint64 VoteLedger::acknowledgedCount() const
{
    qint64 count = 0;
    for (const auto &[sessionId, tally] : m_tallies)
        count += tally.count;
    return count;
}

SessionTotals VoteLedger::expectedTotals(qint64 sessionId) const
{
    const auto found = m_tallies.find(sessionId);
    if (found == m_tallies.end() || found->second.count == 0)
        return {};
    // SQLite's AVG over integers: their sum as a double divided by the count, so equality is exact.
    return {found->second.count, double(found->second.sum) / double(found->second.count)};
}

std::map<qint64, int> VoteLedger::ratingsOf(qint64 listenerId) const
{
    const auto found = m_ratings.find(listenerId);
    return found == m_ratings.end() ? std::map<qint64, int>() : found->second;
}

std::vector<QString> VoteLedger::compareTotals(const std::map<qint64, SessionTotals> &reported) const
{
    std::vector<QString> differences;
    for (const auto &[sessionId, totals] : reported) {
        const SessionTotals expected = expectedTotals(sessionId);
        if (totals.votes != expected.votes || totals.average != expected.average)
            differences.push_back(u"session %1: %2 votes averaging %3 reported, %4 averaging %5 acknowledged%6"_s.arg(sessionId)
                                      .arg(totals.votes)
                                      .arg(totals.average, 0, 'g', 17)
                                      .arg(expected.votes)
                                      .arg(expected.average, 0, 'g', 17)
                                      .arg(unsettledNote(isUnsettled(sessionId))));
    }
    for (const auto &[sessionId, tally] : m_tallies) {
        if (!reported.contains(sessionId))
            differences.push_back(u"session %1: %2 votes acknowledged, session not reported"_s.arg(sessionId).arg(tally.count));
    }
    return differences;
}

std::vector<QString> VoteLedger::compareRatings(qint64 listenerId, const std::map<qint64, int> &reported) const
{
    std::vector<QString> differences;
    const std::map<qint64, int> acknowledged = ratingsOf(listenerId);
    std::set<qint64> sessions;
    for (const auto &[sessionId, stars] : acknowledged)
        sessions.insert(sessionId);
    for (const auto &[sessionId, stars] : reported)
        sessions.insert(sessionId);
    for (const qint64 sessionId : sessions) {
        const auto mine = acknowledged.find(sessionId);
        const auto theirs = reported.find(sessionId);
        const int expected = mine == acknowledged.end() ? 0 : mine->second;
        const int stored = theirs == reported.end() ? 0 : theirs->second;
        if (expected != stored)
            differences.push_back(u"listener %1, session %2: %3 stars reported, %4 acknowledged (0: none)%5"_s.arg(listenerId)
                                      .arg(sessionId)
                                      .arg(stored)
                                      .arg(expected)
                                      .arg(unsettledNote(isUnsettled(sessionId))));
    }
    return differences;
}

} // namespace sonovela::bench
