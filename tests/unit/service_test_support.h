#pragma once

#include "fake_http_server.h"
#include "test_environment.h"

#include <QCoroTask>
#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>
#include <utility>

// Helpers shared by the service and query tests.
namespace sonovela::testing {

// Members by name, each a JSON literal; an empty literal stands for "no such member".
using JsonMembers = QList<std::pair<QString, QByteArray>>;

// `sample` (a JSON object) with `members` set, or removed for an empty literal. Read and written
// as the client reads answers: members keep their order (a member set anew keeps its place, a new
// one comes last) and 3.0 stays a fraction.
QByteArray edited(const QByteArray &sample, const JsonMembers &members);
// The JSON literal of a text, for edited().
QByteArray quoted(const QString &text);
// The literal of the text when there is one, else the empty literal that removes the member.
QByteArray quotedOrRemoved(const std::optional<QString> &text);
// The sample user as a listener with none of the optional members (no picture, bio, links,
// drive link, rating or collective).
QByteArray bareListener();
// The sample detailed session with none of the optional members (no genre, file name, DJ picture,
// DJ rating, VIP mark, own rating, plays, duration, progress or waveform).
QByteArray bareDetailedSession();
QByteArray jsonArray(const QList<QByteArray> &elements);
// A request body read as JSON, so comparisons ignore member order; Undefined when there is none.
QJsonValue jsonBody(const FakeHttpServer::Request &request);
// JSON text read the same way; Undefined for an empty text.
QJsonValue jsonValue(const QByteArray &text);

// The auth state of a user who signed in before the server went away: no token stored, no
// start-up check, but signed in from markSignedIn() on.
class SignedInEarlier : public AuthNotifier {
public:
    using AuthNotifier::AuthNotifier;
    void markSignedIn() { setState(AuthStatus::authenticated); }
};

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

} // namespace sonovela::testing
