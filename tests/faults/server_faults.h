#pragma once

#include "fake_http_server.h"
#include "test_environment.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <chrono>
#include <functional>

// Broken servers for the fault tests: each fault is an answer of the scripted server.
namespace sonovela::testing {

enum class ServerFault {
    Silent,          // accepts the request and never answers
    CutMidAnswer,    // promises a body (Content-Length), sends a little of it and closes the connection
    StallMidAnswer,  // sends the headers and a little of the body, then nothing more
    HtmlServerError, // a proxy's 502 page: HTML, no JSON
};

struct Route {
    QByteArray method;
    QString path;
};

const char *nameOf(ServerFault fault);
// Every request to the route meets the fault.
void injectFault(FakeHttpServer &server, const Route &route, ServerFault fault);
// Whether the client only learns of the fault from its own time-outs.
bool needsTimeouts(ServerFault fault);
// The client's failure message for the fault, without the "Exception: " of its text.
QString failureMessage(ServerFault fault);

// Whether every route has been requested at least once.
bool allRequested(const FakeHttpServer &server, const QList<Route> &routes);

// Nothing more reaches the server once the client has settled: a request through the same client
// comes and goes, and it is the only new one.
[[nodiscard]] bool noMoreRequests(TestEnvironment &env);

// Moves the manual clock a second at a time, running the event loop between steps, until `done` holds or
// `limit` of virtual time has passed; tells whether `done` held.
[[nodiscard]] bool advanceUntil(TestEnvironment &env, std::chrono::milliseconds limit, const std::function<bool()> &done);

} // namespace sonovela::testing
