#pragma once

#include "core/app_error.h"

#include "models/json_value.h"

namespace sonovela {

// The failure of a server request. The message is normally a Spanish text for the user; a
// server-supplied value of another JSON type is carried unchanged.
class ApiFailure : public AppError {
public:
    // Whether the same request may well succeed later: there was no connection, no answer in
    // time, an answer cut off, or a 408, 429 or 5xx answer.
    enum class Cause { Lasting, Passing };

    explicit ApiFailure(JsonValue message, Cause cause = Cause::Lasting) : m_message(std::move(message)), m_cause(cause) {}
    explicit ApiFailure(const QString &message) : m_message(message) {}

    const JsonValue &message() const { return m_message; }
    Cause cause() const { return m_cause; }
    QString messageText() const;
    // "Exception: " followed by the message's text.
    QString text() const override;

private:
    JsonValue m_message;
    Cause m_cause = Cause::Lasting;
};

// Whether the failure says the server could not be reached or did not answer in time, rather than
// what it answered.
bool isConnectionFailure(const ApiFailure &failure);
// The same for a failure's text form (with or without its "Exception: ").
bool isConnectionFailureText(const QString &text);

// The message for an answer outside 2xx to a request on `path`: the answer's "error", else its
// "msg", when its body is a JSON object; a fixed text otherwise.
JsonValue errorAnswerMessage(int status, const QByteArray &body, const QString &path);

} // namespace sonovela
