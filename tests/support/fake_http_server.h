#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace sonovela::testing {

// A scripted HTTP server on 127.0.0.1 with a free port, running on its own thread.
// Answers are queued per method and path (a path's last answer repeats); every request is recorded.
// A range request for a 200 answer gets the asked part of its body (206), as file servers do.
class FakeHttpServer {
public:
    struct Answer {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/json";
        QList<std::pair<QByteArray, QByteArray>> headers;
        // Held answers wait until release() (or the server's end) before they are sent.
        bool held = false;
        // A connection that breaks half-way: only the body's first cutAt bytes are ever sent, then the
        // connection drops, also for range requests that resume after the cut.
        std::optional<qsizetype> cutAt = std::nullopt;
        // With cutAt: the drop waits for release(), so a client can use the first part before it breaks.
        bool holdCut = false;
        // Off: a host without byte ranges, which sends the whole body with 200 whatever range is asked.
        bool servesRanges = true;
    };

    struct FilePart {
        QString name;
        QString fileName;
        QString contentType;
        QByteArray content;
    };

    struct Request {
        QByteArray method;
        QString path;                         // decoded
        QString target;                       // as sent, still percent-encoded
        QMap<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
        QList<FilePart> files;

        QByteArray header(const QByteArray &name) const { return headers.value(name.toLower()); }
        bool hasHeader(const QByteArray &name) const { return headers.contains(name.toLower()); }
    };

    // On a free port, or on `port` (to bring a server back where a client expects it).
    explicit FakeHttpServer(int port = 0);
    ~FakeHttpServer();
    FakeHttpServer(const FakeHttpServer &) = delete;
    FakeHttpServer &operator=(const FakeHttpServer &) = delete;

    QUrl baseUrl() const;
    int port() const;

    // Answers are served in order, the last one repeating: one queued behind an earlier answer to the
    // same route waits its turn.
    void enqueue(const QByteArray &method, const QString &path, Answer answer);
    // JSON answer shortcut.
    void answer(const QByteArray &method, const QString &path, int status, const QByteArray &json);
    // Answers computed from the request (for example a streamed file with ranges).
    using Handler = std::function<void(const Request &, Answer &)>;
    void handle(const QByteArray &method, const QString &path, Handler handler);

    // Every request to the route, from now on and whatever was queued for it, gets this JSON answer
    // only after release().
    void answerAfterRelease(const QByteArray &method, const QString &path, int status, const QByteArray &json);
    void release();

    QList<Request> requests() const;
    QList<Request> requestsTo(const QByteArray &method, const QString &path) const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace sonovela::testing
