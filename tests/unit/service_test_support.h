#pragma once

#include "fake_http_server.h"
#include "services/auth_service.h"
#include "test_environment.h"

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QUrl>

#include <utility>

// Helpers shared by the service and query tests.
namespace sonovela::testing {

// `sample` (a JSON object) with members set to JSON literals; an empty literal removes the member.
QByteArray edited(const QByteArray &sample, const QList<std::pair<QString, QByteArray>> &members);
QByteArray jsonArray(const QList<QByteArray> &elements);
// A request body read as JSON, so comparisons ignore member order; Undefined when there is none.
QJsonValue jsonBody(const FakeHttpServer::Request &request);
// JSON text read the same way; Undefined for an empty text.
QJsonValue jsonValue(const QByteArray &text);

// A loopback address where nothing listens: every request to it is refused.
QUrl unreachableUrl();

// Creates the auth state and waits (bounded) until its start-up check ends in `expected`.
[[nodiscard]] bool authSettlesAs(TestEnvironment &env, AuthStatus expected);

} // namespace sonovela::testing
