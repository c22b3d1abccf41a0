#include "server_faults.h"

#include "services/api_service.h"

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
    case ServerFault::Silent:
        return {.body = longList(), .held = true};
    case ServerFault::CutMidAnswer:
        return {.body = longList(), .cutAt = 16};
    case ServerFault::StallMidAnswer:
        return {.body = longList(), .cutAt = 16, .holdCut = true};
    case ServerFault::HtmlServerError:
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
    case ServerFault::Silent:
        return "never answers";
    case ServerFault::CutMidAnswer:
        return "cut mid-answer";
    case ServerFault::StallMidAnswer:
        return "stalls mid-answer";
    case ServerFault::HtmlServerError:
        return "HTML 502 page";
    }
    return "";
}

void injectFault(FakeHttpServer &server, const Route &route, ServerFault fault)
{
    const FakeHttpServer::Answer broken = answerFor(fault);
    server.handle(route.method, route.path,
                  [broken](const FakeHttpServer::Request &, FakeHttpServer::Answer &answer) { answer = broken; });
}

bool needsTimeouts(ServerFault fault)
{
    return fault == ServerFault::Silent || fault == ServerFault::StallMidAnswer;
}

QString failureMessage(ServerFault fault)
{
    return needsTimeouts(fault) ? u"El servidor tardó demasiado en responder."_s : u"No se pudo conectar con el servidor."_s;
}

bool allRequested(const FakeHttpServer &server, const QList<Route> &routes)
{
    for (const Route &route : routes) {
        if (server.requestsTo(route.method, route.path).isEmpty())
            return false;
    }
    return true;
}

bool noMoreRequests(TestEnvironment &env)
{
    if (!env.requestsEnded())
        return false;
    const qsizetype before = env.server.requests().size();
    env.server.answer("GET", u"/sentinel"_s, 200, "{}");
    await(env.container.read(apiServiceProvider).get(u"/sentinel"_s));
    return env.requestsEnded() && env.server.requests().size() == before + 1;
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
