// Load on the demo server: simulated listeners against the real executable on loopback, then a check
// that every acknowledged vote is in the totals the server reports. Exits 1 on any error or difference.
#include "bench_seeding.h"
#include "latency_summary.h"
#include "load_options.h"
#include "server_process.h"
#include "simulated_listener.h"
#include "vote_check.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <thread>

using namespace Qt::StringLiterals;
using namespace sonovela::bench;
using sonovela::server::harness::ServerProcess;

namespace {

struct RunResult {
    std::vector<std::unique_ptr<SimulatedListener>> listeners;
    double elapsedSeconds = 0;
};

RunResult runListeners(quint16 port, const BenchAccounts &accounts, const LoadOptions &options)
{
    RunResult result;
    for (int index = 0; index < options.listeners; ++index)
        result.listeners.push_back(std::make_unique<SimulatedListener>(index, accounts.listeners[std::size_t(index)],
                                                                       accounts.sessions, quint32(index + 1)));
    const auto started = std::chrono::steady_clock::now();
    const ListeningPlan plan{options.progressSaves, options.pause, started + options.duration};
    std::vector<std::thread> threads;
    for (const auto &listener : result.listeners)
        threads.emplace_back([&listener, port, &plan] { listener->run(port, plan); });
    for (std::thread &thread : threads)
        thread.join();
    result.elapsedSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return result;
}

void printRow(const char *name, const LatencySummary &summary, std::size_t errors)
{
    std::printf("%-12s %9zu %7zu %9.2f %9.2f %9.2f\n", name, summary.count, errors, summary.p50Ms, summary.p99Ms,
                summary.maxMs);
}

// Prints requests per second and latencies per kind and overall; returns the errors and the overall p99.
std::pair<std::size_t, double> printLatencies(const RunResult &run)
{
    std::printf("%-12s %9s %7s %9s %9s %9s\n", "request", "count", "errors", "p50 ms", "p99 ms", "max ms");
    std::vector<double> all;
    std::size_t allErrors = 0;
    for (const RequestKind kind : requestKinds) {
        std::vector<double> latencies;
        std::size_t errors = 0;
        for (const auto &listener : run.listeners) {
            for (const Sample &sample : listener->samples()) {
                if (sample.kind != kind)
                    continue;
                latencies.push_back(sample.latencyMs);
                errors += sample.ok ? 0 : 1;
            }
        }
        all.insert(all.end(), latencies.begin(), latencies.end());
        allErrors += errors;
        printRow(nameOf(kind), summarise(std::move(latencies)), errors);
    }
    const LatencySummary overall = summarise(all);
    printRow("all", overall, allErrors);
    std::printf("requests per second: %.1f (%zu in %.1f s)\n", double(overall.count) / run.elapsedSeconds,
                overall.count, run.elapsedSeconds);
    return {allErrors, overall.p99Ms};
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const LoadOptions options =
        parseLoadOptions(QCoreApplication::arguments(), QStringLiteral(SONOVELA_DEMO_SERVER_EXECUTABLE));
    try {
        QTemporaryDir dataDir;
        if (!dataDir.isValid())
            throw std::runtime_error("cannot create a temporary data folder");
        writeSetFiles(benchFolderPath(dataDir.path() + u"/drive"_s), options.sets);
        ServerProcess server(options.serverExecutable, dataDir.path(), {});
        const quint16 port = server.waitUntilListening();
        if (port == 0)
            throw std::runtime_error("the server did not start");
        const BenchAccounts accounts = seedAccounts(port, options.listeners, options.sets);
        std::printf("server-load: %d listeners for %lld s, %zu sets, %d progress saves per set, %lld ms pause\n",
                    options.listeners, qlonglong(options.duration.count()), accounts.sessions.size(),
                    options.progressSaves, qlonglong(options.pause.count()));
        std::fflush(stdout);

        const RunResult run = runListeners(port, accounts, options);
        const auto [errors, p99Ms] = printLatencies(run);
        VoteLedger ledger;
        std::vector<QString> tokens;
        std::size_t ranOut = 0;
        for (const auto &listener : run.listeners) {
            ledger.merge(listener->votes());
            tokens.push_back(listener->token());
            ranOut += listener->ranOutOfSets() ? 1 : 0;
            for (const QString &error : listener->errors())
                std::printf("error: %s\n", qPrintable(error));
        }
        std::printf("votes acknowledged: %lld; listeners that ran out of sets before the end: %zu\n",
                    qlonglong(ledger.acknowledgedCount()), ranOut);

        const VoteCheck check = checkVotes(port, accounts, tokens, ledger);
        for (const QString &difference : check.differences)
            std::printf("lost or wrong: %s\n", qPrintable(difference));
        std::printf("vote check: %zu sets and %zu listeners read back, %zu differences\n", check.sessionsChecked,
                    check.listenersChecked, check.differences.size());
        std::printf("goal p99 < 50 ms: %s (%.2f ms)\n", p99Ms < 50 ? "met" : "missed", p99Ms);
        const bool stoppedCleanly = server.stop();
        if (!stoppedCleanly)
            std::printf("the server did not stop cleanly on SIGTERM\n");
        return errors == 0 && check.differences.empty() && check.sessionsChecked == accounts.sessions.size()
                       && stoppedCleanly
                   ? 0
                   : 1;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "server-load: %s\n", error.what());
        return 1;
    }
}
