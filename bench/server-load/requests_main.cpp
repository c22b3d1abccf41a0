// The demo server's cost per request kind: one listener sends a fixed number of requests of each kind,
// one kind after another, against the real executable. Between phases it can run a command (with the
// server's process id and the phase's name), e.g. one that makes callgrind write its counts so far,
// so each phase's instructions are counted apart from the others and from the machine's load.
#include "json_client.h"
#include "seeded_server.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QProcess>

#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>
#include <stdexcept>

using namespace Qt::StringLiterals;
using namespace sonovela::bench;
using sonovela::server::harness::Answer;
using sonovela::server::harness::JsonClient;

namespace {

struct Options {
    int requests = 50;
    int sets = 300;
    QString server;
    QString phaseCommand;
};

Options parseOptions()
{
    QCommandLineParser parser;
    parser.setApplicationDescription(u"Sends a fixed number of requests of each kind to the demo server, one kind "
                                     "after another, and reports the time each phase took."_s);
    parser.addHelpOption();
    const QCommandLineOption requests(u"requests"_s, u"Requests per kind (1-1000)."_s, u"count"_s, u"50"_s);
    const QCommandLineOption sets(u"sets"_s,
                                  u"Sets of the DJ, all listed by Discover (at least --requests, up to "
                                  "5000)."_s,
                                  u"count"_s, u"300"_s);
    const QCommandLineOption server(u"server"_s, u"The demo server executable."_s, u"path"_s,
                                    QStringLiteral(SONOVELA_DEMO_SERVER_EXECUTABLE));
    const QCommandLineOption phaseCommand(u"after-each-phase"_s,
                                          u"A program run after sign-in and after each phase, with the server's "
                                          "process id and the phase's name as its arguments."_s,
                                          u"program"_s);
    parser.addOptions({requests, sets, server, phaseCommand});
    parser.process(QCoreApplication::arguments());
    Options options{parser.value(requests).toInt(), parser.value(sets).toInt(), parser.value(server), parser.value(phaseCommand)};
    if (options.requests < 1 || options.requests > 1000 || options.sets < options.requests || options.sets > 5000) {
        std::fprintf(stderr, "--requests must be 1 to 1000, --sets from --requests to 5000\n");
        std::exit(2);
    }
    return options;
}

void require(const Answer &answer, int status, const std::string &what)
{
    if (answer.status != status)
        throw std::runtime_error(what + " answered " + std::to_string(answer.status) + ": " + answer.body.toStdString());
}

std::string sessionPath(qint64 sessionId, const char *action)
{
    return "/users/me/sessions/" + std::to_string(sessionId) + '/' + action;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const Options options = parseOptions();
    try {
        SeededServer server(options.server, 1, options.sets);
        const BenchAccounts &accounts = server.accounts();
        JsonClient client(server.port());
        client.setToken(client.login(accounts.listeners.front().email, accounts.listeners.front().password));

        const auto endPhase = [&](const QString &name) {
            if (!options.phaseCommand.isEmpty()
                && QProcess::execute(options.phaseCommand, {QString::number(server.process().processId()), name}) != 0)
                throw std::runtime_error("the command after " + name.toStdString() + " failed");
        };
        endPhase(u"sign-in"_s);

        // The sets listened to: the first ones, each through stream URL, progress, completion and vote.
        std::vector<BenchSession> listened;
        for (auto set = accounts.sessions.begin(); int(listened.size()) < options.requests; ++set)
            listened.push_back(set->second);
        const std::vector<std::pair<QString, std::function<void(const BenchSession &)>>> phases = {
            {u"discover"_s, [&](const BenchSession &) { require(client.get("/sessions"), 200, "discover"); }},
            {u"stream-url"_s,
             [&](const BenchSession &set) {
                 require(client.get("/sessions/stream_url/" + set.driveFileId.toStdString()), 200, "stream url");
             }},
            {u"progress"_s,
             [&](const BenchSession &set) {
                 const QJsonObject body{{u"progress_ms"_s, set.durationMs}};
                 require(client.post(sessionPath(set.id, "progress"), body), 200, "progress");
             }},
            {u"completed"_s,
             [&](const BenchSession &set) { require(client.post(sessionPath(set.id, "completed"), {}), 200, "completed"); }},
            {u"vote"_s,
             [&](const BenchSession &set) {
                 require(client.post("/sessions/" + std::to_string(set.id) + "/vote", {{u"stars"_s, 7}}), 201, "vote");
             }},
        };
        std::printf("server-requests: %d requests of each kind, %d sets listed by Discover\n", options.requests, options.sets);
        std::chrono::steady_clock::time_point streamed;
        for (const auto &[name, request] : phases) {
            // A completion counts once the set's length has passed since its stream URL, on the server's
            // clock of whole seconds: the phase waits for that, untimed.
            if (name == u"completed"_s)
                std::this_thread::sleep_until(streamed + std::chrono::milliseconds(listened.front().durationMs)
                                              + std::chrono::seconds(1));
            const auto started = std::chrono::steady_clock::now();
            for (const BenchSession &set : listened)
                request(set);
            if (name == u"stream-url"_s)
                streamed = std::chrono::steady_clock::now();
            const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - started;
            endPhase(name);
            std::printf("%-11s %5d requests, %8.3f ms each\n", qPrintable(name), options.requests,
                        took.count() / options.requests);
        }
        std::fflush(stdout);
        return server.process().stop() ? 0 : 1;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "server-requests: %s\n", error.what());
        return 1;
    }
}
