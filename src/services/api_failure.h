#pragma once

#include "core/app_error.h"

#include "models/json_value.h"

namespace sonovela {

// The failure of a server request. The message is normally a Spanish text for the user; a
// server-supplied value of another JSON type is carried unchanged.
class ApiFailure : public AppError {
public:
    explicit ApiFailure(JsonValue message) : m_message(std::move(message)) {}
    explicit ApiFailure(const QString &message) : m_message(message) {}

    const JsonValue &message() const { return m_message; }
    QString messageText() const;
    // "Exception: " followed by the message's text.
    QString text() const override;

private:
    JsonValue m_message;
};

// The message for an answer outside 2xx to a request on `path`: the answer's "error", else its
// "msg", when its body is a JSON object; a fixed text otherwise.
JsonValue errorAnswerMessage(int status, const QByteArray &body, const QString &path);

} // namespace sonovela
