// Load on the demo server: simulated listeners against the real executable on loopback, then a check
// that every acknowledged vote is in the totals the server reports. Exits 1 on any error or difference.
#include "attackers.h"
#include "bench_seeding.h"
#include "cpu_time.h"
#include "latency_summary.h"
#include "load_options.h"
#include "seeded_server.h"
#include "server_process.h"
#include "simulated_listener.h"
#include "vote_check.h"

#include <QCoreApplication>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <thread>

using namespace Qt::StringLiterals;
using namespace sonovela::bench;
using sonovela::server::harness::ServerProcess;

namespace {

constexpr int signInAttempts = 5;

struct RunResult {
    std::vector<std::unique_ptr<SimulatedListener>> listeners;
    double signInSeconds = 0;
    double listeningSeconds = 0;
    // CPU used while listening: the bench's own threads share the machine's cores with the server.
    double serverCpuSeconds = 0;
    double benchCpuSeconds = 0;
    std::map<int, qint64> attackSignIns;
    qint64 slowSocketsClosed = 0;
};

// Runs `work` on every listener, each on a thread of its own; returns the seconds until the last ended.
double onEveryListener(const RunResult &run, const std::function<void(SimulatedListener &)> &work)
{
    const auto started = std::chrono::steady_clock::now();
    std::vector<std::thread> threads;
    for (const auto &listener : run.listeners)
        threads.emplace_back([&work, &listener] { work(*listener); });
    for (std::thread &thread : threads)
        thread.join();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

// All listeners sign in at once; then they listen side by side for the configured time.
RunResult runListeners(const ServerProcess &server, quint16 port, const BenchAccounts &accounts, const LoadOptions &options)
{
    RunResult run;
    for (int index = 0; index < options.listeners; ++index)
        run.listeners.push_back(std::make_unique<SimulatedListener>(port, index, accounts.listeners[std::size_t(index)],
                                                                    accounts.sessions, quint32(index + 1)));
    run.signInSeconds = onEveryListener(run, [](SimulatedListener &listener) { listener.signIn(signInAttempts); });
    // The attacks begin once the listeners are in, and end with their listening.
    Attackers attackers(port, options.wrongPasswordLoops, options.slowHeaderSockets);
    const ListeningPlan plan{options.progressSaves, options.pause, options.staggered,
                             std::chrono::steady_clock::now() + options.duration};
    const double serverCpuBefore = cpuSecondsOf(server.processId());
    const double benchCpuBefore = ownCpuSeconds();
    run.listeningSeconds = onEveryListener(run, [&plan](SimulatedListener &listener) { listener.listen(plan); });
    run.serverCpuSeconds = cpuSecondsOf(server.processId()) - serverCpuBefore;
    run.benchCpuSeconds = ownCpuSeconds() - benchCpuBefore;
    attackers.stop();
    run.attackSignIns = attackers.signInAnswers();
    run.slowSocketsClosed = attackers.slowSocketsClosed();
    return run;
}

void printRow(const char *name, const LatencySummary &summary, std::size_t errors)
{
    std::printf("%-14s %9zu %7zu %9.2f %9.2f %9.2f\n", name, summary.count, errors, summary.p50Ms, summary.p99Ms, summary.maxMs);
}

struct KindFigures {
    std::vector<double> latencies;
    std::size_t errors = 0;
};

KindFigures figuresOf(const RunResult &run, RequestKind kind)
{
    KindFigures figures;
    for (const auto &listener : run.listeners) {
        for (const Sample &sample : listener->samples()) {
            if (sample.kind != kind)
                continue;
            figures.latencies.push_back(sample.latencyMs);
            figures.errors += sample.ok ? 0 : 1;
        }
    }
    return figures;
}

struct Totals {
    std::size_t errors = 0;
    double listeningP99Ms = 0;
};

// Latencies per kind; the listening kinds also together, with their rate over the listening time.
Totals printLatencies(const RunResult &run)
{
    std::printf("%-14s %9s %7s %9s %9s %9s\n", "request", "count", "errors", "p50 ms", "p99 ms", "max ms");
    Totals totals;
    std::vector<double> listening;
    std::size_t listeningErrors = 0;
    for (const RequestKind kind : requestKinds) {
        KindFigures figures = figuresOf(run, kind);
        totals.errors += figures.errors;
        if (kind != RequestKind::SignIn) {
            listening.insert(listening.end(), figures.latencies.begin(), figures.latencies.end());
            listeningErrors += figures.errors;
        }
        printRow(nameOf(kind), summarise(std::move(figures.latencies)), figures.errors);
    }
    const LatencySummary overall = summarise(std::move(listening));
    printRow("all listening", overall, listeningErrors);
    totals.listeningP99Ms = overall.p99Ms;
    std::printf("sign-in of all listeners at once: %.1f s\n", run.signInSeconds);
    std::printf("listening: %.1f requests per second (%zu in %.1f s)\n", double(overall.count) / run.listeningSeconds,
                overall.count, run.listeningSeconds);
    std::printf("CPU while listening: server %.1f s, bench %.1f s (%.2f and %.2f ms per request), %u cores\n",
                run.serverCpuSeconds, run.benchCpuSeconds, 1000 * run.serverCpuSeconds / double(overall.count),
                1000 * run.benchCpuSeconds / double(overall.count), std::thread::hardware_concurrency());
    return totals;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const LoadOptions options = parseLoadOptions(QCoreApplication::arguments(), QStringLiteral(SONOVELA_DEMO_SERVER_EXECUTABLE));
    try {
        SeededServer server(options.serverExecutable, options.listeners, options.sets);
        const quint16 port = server.port();
        const BenchAccounts &accounts = server.accounts();
        std::printf("server-load: %d listeners for %lld s, %zu sets, %d progress saves per set, %lld ms pause%s\n",
                    options.listeners, qlonglong(options.duration.count()), accounts.sessions.size(), options.progressSaves,
                    qlonglong(options.pause.count()), options.staggered ? ", staggered start" : "");
        std::fflush(stdout);

        const RunResult run = runListeners(server.process(), port, accounts, options);
        const Totals totals = printLatencies(run);
        if (options.wrongPasswordLoops > 0 || options.slowHeaderSockets > 0) {
            std::printf("beside them: %d wrong-password loops, %d slow-header sockets\n", options.wrongPasswordLoops,
                        options.slowHeaderSockets);
            for (const auto &[status, count] : run.attackSignIns)
                std::printf("  wrong-password sign-ins answered %dxx: %lld\n", status / 100, qlonglong(count));
            std::printf("  slow-header sockets closed by the server: %lld\n", qlonglong(run.slowSocketsClosed));
        }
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
        std::printf("goal p99 < 50 ms while listening: %s (%.2f ms)\n", totals.listeningP99Ms < 50 ? "met" : "missed",
                    totals.listeningP99Ms);
        const bool stoppedCleanly = server.process().stop();
        if (!stoppedCleanly)
            std::printf("the server did not stop cleanly on SIGTERM\n");
        return totals.errors == 0 && check.differences.empty() && check.sessionsChecked == accounts.sessions.size()
                       && stoppedCleanly
                   ? 0
                   : 1;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "server-load: %s\n", error.what());
        return 1;
    }
}
