#pragma once

#include "fake_http_server.h"
#include "services/auth_service.h"
#include "test_environment.h"

#include <QCoroTask>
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
// The sample user as a listener with none of the optional members (no picture, bio, links,
// drive link, rating or collective).
QByteArray bareListener();
QByteArray jsonArray(const QList<QByteArray> &elements);
// A request body read as JSON, so comparisons ignore member order; Undefined when there is none.
QJsonValue jsonBody(const FakeHttpServer::Request &request);
// JSON text read the same way; Undefined for an empty text.
QJsonValue jsonValue(const QByteArray &text);

// A loopback address where nothing listens: every request to it is refused.
QUrl unreachableUrl();

// Runs an operation and writes its result as text, so rows of every result type share one table.
template<typename T, typename Describe>
QCoro::Task<QString> described(QCoro::Task<T> task, Describe describe)
{
    co_return describe(co_await std::move(task));
}

// "hecho" once an operation without a result ends.
inline QCoro::Task<QString> describedDone(QCoro::Task<void> task)
{
    co_await std::move(task);
    co_return QStringLiteral("hecho");
}

// Creates the auth state and waits (bounded) until its start-up check ends in `expected`.
[[nodiscard]] bool authSettlesAs(TestEnvironment &env, AuthStatus expected);

} // namespace sonovela::testing
