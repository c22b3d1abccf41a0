#include "latency_summary.h"
#include "vote_ledger.h"

#include <QTest>

#include <cmath>

using namespace Qt::StringLiterals;
using namespace sonovela::bench;

namespace {

struct Vote {
    qint64 listener;
    qint64 session;
    int stars;
};

using Votes = std::vector<Vote>;
using Totals = std::map<qint64, SessionTotals>;
using Ratings = std::map<qint64, int>;

// `count` samples of each latency, in the order given.
std::vector<double> latenciesOf(std::initializer_list<std::pair<int, double>> runs)
{
    std::vector<double> latencies;
    for (const auto &[count, latency] : runs)
        latencies.insert(latencies.end(), std::size_t(count), latency);
    return latencies;
}

VoteLedger ledgerOf(const Votes &votes)
{
    // Split across two ledgers and merged, as the listeners' ledgers are.
    VoteLedger first;
    VoteLedger second;
    for (std::size_t index = 0; index < votes.size(); ++index)
        (index % 2 == 0 ? first : second).acknowledge(votes[index].listener, votes[index].session, votes[index].stars);
    first.merge(second);
    return first;
}

} // namespace

Q_DECLARE_METATYPE(Votes)
Q_DECLARE_METATYPE(Totals)
Q_DECLARE_METATYPE(Ratings)

class TestServerLoadChecks : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void totalsAreComparedExactly_data()
    {
        QTest::addColumn<Votes>("acknowledged");
        QTest::addColumn<Totals>("reported");
        QTest::addColumn<int>("differences");

        const Votes threeOnOne{{1, 10, 1}, {2, 10, 2}, {3, 10, 2}};
        QTest::newRow("an average that is no binary fraction matches exactly") << threeOnOne << Totals{{10, {3, 5.0 / 3.0}}} << 0;
        QTest::newRow("a lost vote") << threeOnOne << Totals{{10, {2, 1.5}}} << 1;
        QTest::newRow("a vote nobody acknowledged") << Votes{{1, 10, 7}} << Totals{{10, {2, 7.0}}} << 1;
        QTest::newRow("the right count with another vote's stars")
            << Votes{{1, 10, 7}, {2, 10, 8}} << Totals{{10, {2, 8.0}}} << 1;
        QTest::newRow("an average off by its last bit") << threeOnOne << Totals{{10, {3, std::nextafter(5.0 / 3.0, 2.0)}}} << 1;
        QTest::newRow("an unvoted set reported empty") << Votes{{1, 10, 4}} << Totals{{10, {1, 4.0}}, {11, {0, 0.0}}} << 0;
        QTest::newRow("a voted set missing from the report") << Votes{{1, 10, 4}, {1, 11, 5}} << Totals{{10, {1, 4.0}}} << 1;
        QTest::newRow("votes on several sets by several listeners")
            << Votes{{1, 10, 10}, {2, 10, 9}, {1, 11, 3}, {2, 12, 6}, {3, 12, 1}}
            << Totals{{10, {2, 9.5}}, {11, {1, 3.0}}, {12, {2, 3.5}}} << 0;
    }

    void totalsAreComparedExactly()
    {
        QFETCH(Votes, acknowledged);
        QFETCH(Totals, reported);
        QFETCH(int, differences);

        const std::vector<QString> found = ledgerOf(acknowledged).compareTotals(reported);
        QCOMPARE(int(found.size()), differences);
    }

    void ratingsAreComparedPerListener_data()
    {
        QTest::addColumn<Ratings>("reported");
        QTest::addColumn<int>("differences");

        // Listener 1 voted 7 on set 10 and 3 on set 11; listener 2 voted set 10 too.
        QTest::newRow("as acknowledged") << Ratings{{10, 7}, {11, 3}} << 0;
        QTest::newRow("one vote lost") << Ratings{{10, 7}} << 1;
        QTest::newRow("other stars stored") << Ratings{{10, 7}, {11, 4}} << 1;
        QTest::newRow("a vote the listener never got acknowledged") << Ratings{{10, 7}, {11, 3}, {12, 5}} << 1;
    }

    void ratingsAreComparedPerListener()
    {
        QFETCH(Ratings, reported);
        QFETCH(int, differences);

        const VoteLedger ledger = ledgerOf({{1, 10, 7}, {2, 10, 9}, {1, 11, 3}});
        QCOMPARE(int(ledger.compareRatings(1, reported).size()), differences);
    }

    void anUnansweredVoteIsNamedInItsDifference()
    {
        VoteLedger ledger = ledgerOf({{1, 10, 7}});
        ledger.unsettle(2, 10);
        const std::vector<QString> found = ledger.compareTotals({{10, {2, 7.5}}});
        QCOMPARE(found.size(), std::size_t(1));
        QVERIFY2(found.front().contains(u"unanswered"_s), qPrintable(found.front()));
        QVERIFY(ledger.compareTotals({{10, {1, 7.0}}}).empty());
    }

    void percentilesAreNearestRank_data()
    {
        QTest::addColumn<std::vector<double>>("latencies");
        QTest::addColumn<double>("p50");
        QTest::addColumn<double>("p99");
        QTest::addColumn<double>("max");

        std::vector<double> hundred;
        for (int value = 100; value >= 1; --value)
            hundred.push_back(value);
        std::vector<double> elevenSlowAmongThem = latenciesOf({{1000, 2.0}});
        for (int index = 0; index < 11; ++index)
            elevenSlowAmongThem[std::size_t(index * 90)] = 80.0;
        QTest::newRow("1 to 100, unsorted") << hundred << 50.0 << 99.0 << 100.0;
        QTest::newRow("one sample") << std::vector<double>{4.5} << 4.5 << 4.5 << 4.5;
        QTest::newRow("11 slow in 1000 reach the 99th percentile") << elevenSlowAmongThem << 2.0 << 80.0 << 80.0;
        QTest::newRow("10 slow in 1000 stay above it") << latenciesOf({{990, 2.0}, {10, 80.0}}) << 2.0 << 2.0 << 80.0;
    }

    void percentilesAreNearestRank()
    {
        QFETCH(std::vector<double>, latencies);
        QFETCH(double, p50);
        QFETCH(double, p99);
        QFETCH(double, max);

        const LatencySummary summary = summarise(latencies);
        QCOMPARE(summary.count, latencies.size());
        QCOMPARE(summary.p50Ms, p50);
        QCOMPARE(summary.p99Ms, p99);
        QCOMPARE(summary.maxMs, max);
    }

    void noSamplesSummariseToZeros()
    {
        const LatencySummary summary = summarise({});
        QCOMPARE(summary.count, std::size_t(0));
        QCOMPARE(summary.p99Ms, 0.0);
    }
};

QTEST_GUILESS_MAIN(TestServerLoadChecks)
#include "test_server_load_checks.moc"
