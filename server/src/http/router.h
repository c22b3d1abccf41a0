#pragma once

#include "http/json_body.h"

#include <QJsonValue>
#include <QString>

#include <functional>
#include <optional>
#include <regex>
#include <utility>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

namespace sonovela::server {

class Database;
class TokenService;

// Who may call a route.
enum class Access {
    Anonymous, // the Authorization header is not an access token here (sign-in, refresh)
    Optional,  // anyone; a valid access token adds the viewer's own data
    User,      // a valid access token is required
};

struct Reply {
    int status = 200;
    QJsonValue body;
    // JSON text written already (long lists), sent instead of body when not empty.
    QByteArray bodyText = {};
};

class Call {
public:
    Call(const httplib::Request &request, std::optional<qint64> viewer) : m_request(request), m_viewer(viewer) {}

    const httplib::Request &request() const { return m_request; }
    std::optional<qint64> viewer() const { return m_viewer; }
    // The caller's address: what the throttles count per client.
    QString client() const;
    qint64 userId() const;
    // The n-th capture of the route pattern as an id; anything else is an unknown id (404).
    qint64 pathId(int capture) const;
    QString pathText(int capture) const;
    JsonBody body() const { return JsonBody::parse(requestBody()); }
    // The bytes of a multipart file field; 400 when the request has none.
    QByteArray uploadedFile(const char *field) const;
    // The bearer credential of the Authorization header, or none without the header; 401 for a malformed one.
    std::optional<QString> bearer() const;

private:
    const std::string &requestBody() const;

    const httplib::Request &m_request;
    std::optional<qint64> m_viewer;
};

// Registers JSON routes: each handler gets the caller's identity resolved, and every ApiError turns into
// {"error": ...} with its status. Handlers run side by side on cpp-httplib's threads, unlocked.
class Router {
public:
    using Handler = std::function<Reply(const Call &)>;
    using RawHandler = std::function<void(const httplib::Request &, httplib::Response &)>;

    Router(httplib::Server &server, Database &db, const TokenService &tokens);

    void get(const char *pattern, Access access, Handler handler);
    void post(const char *pattern, Access access, Handler handler);
    void put(const char *pattern, Access access, Handler handler);
    void patch(const char *pattern, Access access, Handler handler);
    void del(const char *pattern, Access access, Handler handler);
    // A GET whose answer is not JSON (media); its ApiErrors still become JSON.
    void getRaw(const char *pattern, RawHandler handler);

    // cpp-httplib refuses (416) a Range header it cannot parse before any route runs; HTTP says to ignore
    // it instead. Answers such a GET from its route as if it had no Range; false when no route matches.
    bool answerIgnoringRange(const httplib::Request &request, httplib::Response &response) const;

    static void sendJson(httplib::Response &response, int status, const QJsonValue &body);
    static void sendJsonText(httplib::Response &response, int status, const QByteArray &text);
    // Makes cpp-httplib send the whole body even though the request asked for a byte range.
    static void ignoreRanges(const httplib::Request &request);
    static void sendError(httplib::Response &response, int status, const QString &message);

private:
    RawHandler wrap(Access access, Handler handler);
    RawHandler guard(RawHandler handler);
    std::optional<qint64> resolveViewer(const httplib::Request &request, Access access) const;

    void addGet(const char *pattern, RawHandler handler);

    httplib::Server &m_server;
    Database &m_db;
    const TokenService &m_tokens;
    std::vector<std::pair<std::regex, RawHandler>> m_gets;
};

} // namespace sonovela::server
