#include "server_faults.h"

#include <QCoreApplication>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace sonovela::testing {

namespace {

// A JSON list long enough that a cut one is never complete by chance.
QByteArray longList()
{
    return '[' + QByteArray(4096, ' ') + ']';
}

FakeHttpServer::Answer answerFor(ServerFault fault)
{
    switch (fault) {
    case ServerFault::silent:
        return {.body = longList(), .held = true};
    case ServerFault::cutMidAnswer:
        return {.body = longList(), .cutAt = 16};
    case ServerFault::stallMidAnswer:
        return {.body = longList(), .cutAt = 16, .holdCut = true};
    case ServerFault::htmlServerError:
        return {.status = 502,
                .body = "<html><head><title>502 Bad Gateway</title></head><body><h1>Bad Gateway</h1></body></html>",
                .contentType = "text/html"};
    }
    return {};
}

} // namespace

const char *nameOf(ServerFault fault)
{
    switch (fault) {
    case ServerFault::silent:
        return "never answers";
    case ServerFault::cutMidAnswer:
        return "cut mid-answer";
    case ServerFault::stallMidAnswer:
        return "stalls mid-answer";
    case ServerFault::htmlServerError:
        return "HTML 502 page";
    }
    return "";
}

void injectFault(FakeHttpServer &server, const Route &route, ServerFault fault)
{
    const FakeHttpServer::Answer broken = answerFor(fault);
    server.handle(route.method, route.path, [broken](const FakeHttpServer::Request &, FakeHttpServer::Answer &answer) {
        answer = broken;
    });
}

bool needsTimeouts(ServerFault fault)
{
    return fault == ServerFault::silent || fault == ServerFault::stallMidAnswer;
}

QString failureMessage(ServerFault fault)
{
    return needsTimeouts(fault) ? u"El servidor tardó demasiado en responder."_s
                                : u"No se pudo conectar con el servidor."_s;
}

bool allRequested(const FakeHttpServer &server, const QList<Route> &routes)
{
    for (const Route &route : routes) {
        if (server.requestsTo(route.method, route.path).isEmpty())
            return false;
    }
    return true;
}

bool advanceUntil(TestEnvironment &env, std::chrono::milliseconds limit, const std::function<bool()> &done)
{
    for (auto passed = 0ms; !done(); passed += 1s) {
        if (passed >= limit)
            return false;
        env.scheduler->advance(1s);
        // Lets the aborted replies finish and their callers show the outcome.
        QTest::qWait(0);
        QCoreApplication::processEvents();
    }
    return true;
}

} // namespace sonovela::testing
