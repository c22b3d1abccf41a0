#pragma once

#include "core/scheduler.h"
#include "services/api_config.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <optional>

class QNetworkReply;

namespace sonovela {

struct HttpResponse {
    int status = 0;
    QByteArray body;
};

// A failure of the transport, before it becomes an ApiFailure for the caller.
struct TransportFailure {
    enum class Kind {
        BadStatus, // an answer outside 2xx; `response` holds it
        ConnectTimeout,
        ReceiveTimeout,
        ConnectionError, // refused, reset, name resolution, no network, an answer cut off
        MalformedAnswer, // an answer the client does not read: too large, not UTF-8, nested too deep
        Other,           // certificate failure, cancellation, redirect refused, the client closing
        SessionExpired,  // renewal failed and the user was logged out
    };
    Kind kind;
    std::optional<HttpResponse> response;
    QString description;
};

// The one way the API client waits for a reply it started: within the configured connect and
// receive times, and cut off once its answer grows past what the client reads. Yields any HTTP
// answer, whatever its status; throws TransportFailure when there is none. Deletes the reply.
QCoro::Task<HttpResponse> awaitResponse(QNetworkReply *reply, Scheduler &scheduler, ApiConfig config);

} // namespace sonovela
