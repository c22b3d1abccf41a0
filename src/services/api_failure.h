#pragma once

#include "core/app_error.h"

#include <QJsonValue>

namespace sonovela {

// The failure of a server request. The message is normally a Spanish text for the user; a
// server-supplied value of another JSON type is carried unchanged.
class ApiFailure : public AppError {
public:
    explicit ApiFailure(QJsonValue message) : m_message(std::move(message)) {}
    explicit ApiFailure(const QString &message) : m_message(message) {}

    const QJsonValue &message() const { return m_message; }
    QString messageText() const;
    // "Exception: " followed by the message's text.
    QString text() const override;

private:
    QJsonValue m_message;
};

} // namespace sonovela
