#pragma once

#include <QString>

#include <stdexcept>

namespace sonovela::server {

// A refusal that reaches the client as {"error": message} with the given status.
class ApiError : public std::runtime_error {
public:
    ApiError(int status, const QString &message, qint64 retryAfterSeconds = 0)
        : std::runtime_error(message.toStdString()), m_status(status), m_message(message), m_retryAfterSeconds(retryAfterSeconds)
    {
    }

    int status() const { return m_status; }
    const QString &message() const { return m_message; }
    // Sent as Retry-After when positive.
    qint64 retryAfterSeconds() const { return m_retryAfterSeconds; }

    static ApiError badRequest(const QString &message) { return {400, message}; }
    static ApiError unauthorized(const QString &message) { return {401, message}; }
    static ApiError forbidden(const QString &message) { return {403, message}; }
    static ApiError notFound(const QString &message) { return {404, message}; }
    static ApiError conflict(const QString &message) { return {409, message}; }
    static ApiError tooLarge(const QString &message) { return {413, message}; }
    static ApiError tooManyRequests(const QString &message, qint64 retryAfterSeconds)
    {
        return {429, message, retryAfterSeconds};
    }
    static ApiError unavailable(const QString &message, qint64 retryAfterSeconds) { return {503, message, retryAfterSeconds}; }

private:
    int m_status;
    QString m_message;
    qint64 m_retryAfterSeconds;
};

} // namespace sonovela::server
