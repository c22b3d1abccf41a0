#include "http/router.h"

#include "base/api_error.h"
#include "base/ordered_json.h"
#include "security/token_service.h"
#include "storage/database.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

#include <httplib.h>

#include <iostream>

using namespace Qt::StringLiterals;

namespace sonovela::server {

qint64 Call::userId() const
{
    if (!m_viewer)
        throw ApiError::unauthorized(u"Falta el token de acceso."_s);
    return *m_viewer;
}

QString Call::client() const
{
    return QString::fromStdString(m_request.remote_addr);
}

qint64 Call::pathId(int capture) const
{
    bool ok = false;
    const qint64 id = pathText(capture).toLongLong(&ok);
    if (!ok || id <= 0)
        throw ApiError::notFound(u"No existe ningún recurso con ese identificador."_s);
    return id;
}

QString Call::pathText(int capture) const
{
    return QString::fromStdString(m_request.matches[capture].str());
}

const std::string &Call::requestBody() const
{
    return m_request.body;
}

QByteArray Call::uploadedFile(const char *field) const
{
    if (!m_request.is_multipart_form_data() || !m_request.has_file(field))
        throw ApiError::badRequest(u"Falta el archivo \"%1\" en el formulario."_s.arg(QLatin1StringView(field)));
    return QByteArray::fromStdString(m_request.get_file_value(field).content);
}

std::optional<QString> Call::bearer() const
{
    const std::size_t headers = m_request.get_header_value_count("Authorization");
    if (headers == 0)
        return std::nullopt;
    // The scheme in any case (HTTP says so), then one token; anything else, or two headers, is refused.
    static const QRegularExpression shape(u"^bearer +([^ ]+)$"_s, QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match =
        shape.match(QString::fromStdString(m_request.get_header_value("Authorization")).trimmed());
    if (headers > 1 || !match.hasMatch())
        throw ApiError::unauthorized(u"Token de acceso inválido o caducado."_s);
    return match.captured(1);
}

Router::Router(httplib::Server &server, Database &db, const TokenService &tokens) : m_server(server), m_db(db), m_tokens(tokens)
{
    // One range at most: a request for several gets the first, so a short request never makes the
    // server send (or synthesise) the same bytes many times over.
    m_server.set_pre_routing_handler([](const httplib::Request &request, httplib::Response &) {
        auto &ranges = const_cast<httplib::Request &>(request).ranges;
        if (ranges.size() > 1)
            ranges.resize(1);
        return httplib::Server::HandlerResponse::Unhandled;
    });
}

bool Router::answerIgnoringRange(const httplib::Request &request, httplib::Response &response) const
{
    if (request.method != "GET" && request.method != "HEAD")
        return false;
    // The request object is cpp-httplib's own mutable value; only its handler signature is const.
    auto &routed = const_cast<httplib::Request &>(request);
    routed.ranges.clear();
    for (const auto &[pattern, handler] : m_gets) {
        if (std::regex_match(routed.path, routed.matches, pattern)) {
            response.status = 200;
            handler(request, response);
            return true;
        }
    }
    return false;
}

void Router::sendJson(httplib::Response &response, int status, const QJsonValue &body)
{
    sendJsonText(response, status, jsonText(body));
}

void Router::sendJsonText(httplib::Response &response, int status, const QByteArray &text)
{
    response.status = status;
    response.set_content(text.constData(), std::size_t(text.size()), "application/json; charset=utf-8");
}

void Router::sendError(httplib::Response &response, int status, const QString &message)
{
    sendJson(response, status, QJsonObject{{u"error"_s, message}});
}

void Router::ignoreRanges(const httplib::Request &request)
{
    // The request object is cpp-httplib's own mutable value; only its handler signature is const.
    const_cast<httplib::Request &>(request).ranges.clear();
}

std::optional<qint64> Router::resolveViewer(const httplib::Request &request, Access access) const
{
    if (access == Access::Anonymous)
        return std::nullopt;
    const std::optional<QString> token = Call(request, std::nullopt).bearer();
    if (!token) {
        if (access == Access::User)
            throw ApiError::unauthorized(u"Falta el token de acceso."_s);
        return std::nullopt;
    }
    // An invalid token is refused even where it is optional, so the client renews it.
    const std::optional<TokenService::Grant> grant = m_tokens.verifyAccessToken(*token);
    if (!grant || !m_db.queryInteger("SELECT 1 FROM users WHERE id = ?", grant->userId))
        throw ApiError::unauthorized(u"Token de acceso inválido o caducado."_s);
    return grant->userId;
}

Router::RawHandler Router::guard(RawHandler handler)
{
    return [this, handler = std::move(handler)](const httplib::Request &request, httplib::Response &response) {
        try {
            handler(request, response);
        } catch (const ApiError &error) {
            // An error answer is never cut to the byte range that a media request asked for.
            ignoreRanges(request);
            if (error.retryAfterSeconds() > 0)
                response.set_header("Retry-After", std::to_string(error.retryAfterSeconds()));
            sendError(response, error.status(), error.message());
        } catch (const std::exception &error) {
            ignoreRanges(request);
            std::cerr << "internal error on " << request.method << ' ' << request.path << ": " << error.what() << '\n';
            sendError(response, 500, u"Error interno del servidor."_s);
        }
    };
}

Router::RawHandler Router::wrap(Access access, Handler handler)
{
    return guard([this, access, handler = std::move(handler)](const httplib::Request &request, httplib::Response &response) {
        const Reply reply = handler(Call(request, resolveViewer(request, access)));
        if (reply.bodyText.isEmpty())
            sendJson(response, reply.status, reply.body);
        else
            sendJsonText(response, reply.status, reply.bodyText);
    });
}

void Router::addGet(const char *pattern, RawHandler handler)
{
    m_gets.emplace_back(std::regex(pattern), handler);
    m_server.Get(pattern, std::move(handler));
}

void Router::get(const char *pattern, Access access, Handler handler)
{
    addGet(pattern, wrap(access, std::move(handler)));
}

void Router::post(const char *pattern, Access access, Handler handler)
{
    m_server.Post(pattern, wrap(access, std::move(handler)));
}

void Router::put(const char *pattern, Access access, Handler handler)
{
    m_server.Put(pattern, wrap(access, std::move(handler)));
}

void Router::patch(const char *pattern, Access access, Handler handler)
{
    m_server.Patch(pattern, wrap(access, std::move(handler)));
}

void Router::del(const char *pattern, Access access, Handler handler)
{
    m_server.Delete(pattern, wrap(access, std::move(handler)));
}

void Router::getRaw(const char *pattern, RawHandler handler)
{
    addGet(pattern, guard(std::move(handler)));
}

} // namespace sonovela::server
