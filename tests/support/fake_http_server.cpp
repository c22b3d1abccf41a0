#include "fake_http_server.h"

#include <httplib.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

using namespace Qt::StringLiterals;

namespace sonovela::testing {

struct FakeHttpServer::State {
    httplib::Server server;
    std::thread thread;
    int port = 0;

    mutable std::mutex mutex;
    std::condition_variable heldChanged;
    bool releaseHeld = false;
    std::map<std::pair<QByteArray, QString>, std::deque<Answer>> queues;
    std::map<std::pair<QByteArray, QString>, Handler> handlers;
    QList<Request> recorded;

    void serve(const httplib::Request &in, httplib::Response &out)
    {
        Request request;
        request.method = QByteArray::fromStdString(in.method);
        request.path = QString::fromStdString(in.path);
        request.target = QString::fromStdString(in.target);
        for (const auto &[name, value] : in.headers)
            request.headers.insert(QByteArray::fromStdString(name).toLower(), QByteArray::fromStdString(value));
        request.body = QByteArray::fromStdString(in.body);
        for (const auto &[field, file] : in.files)
            request.files.append({QString::fromStdString(file.name), QString::fromStdString(file.filename),
                                  QString::fromStdString(file.content_type), QByteArray::fromStdString(file.content)});

        Answer answer;
        {
            std::unique_lock lock(mutex);
            recorded.append(request);
            const auto key = std::make_pair(request.method, request.path);
            if (auto handler = handlers.find(key); handler != handlers.end()) {
                answer = {};
                lock.unlock();
                handler->second(request, answer);
                lock.lock();
            } else if (auto queue = queues.find(key); queue != queues.end() && !queue->second.empty()) {
                answer = queue->second.front();
                if (queue->second.size() > 1)
                    queue->second.pop_front();
            } else {
                answer = {500, "{\"error\":\"unscripted request " + request.method + ' ' + request.path.toUtf8() + "\"}"};
            }
            if (answer.held)
                heldChanged.wait(lock, [this] { return releaseHeld; });
        }
        // cpp-httplib slices the body by the request's ranges; its request object is not const inside it.
        if (!answer.servesRanges)
            const_cast<httplib::Request &>(in).ranges.clear();
        for (const auto &[name, value] : answer.headers)
            out.set_header(name.toStdString(), value.toStdString());
        // cpp-httplib slices the body for a range request but keeps the status it is given.
        out.status = answer.status == 200 && !in.ranges.empty() ? 206 : answer.status;
        if (answer.cutAt) {
            out.set_content_provider(size_t(answer.body.size()), answer.contentType.toStdString(),
                                     [this, answer](size_t offset, size_t length, httplib::DataSink &sink) {
                                         return sendUntilCut(answer, offset, length, sink);
                                     });
        } else {
            out.set_content(answer.body.toStdString(), answer.contentType.toStdString());
        }
    }

    // Returning false makes cpp-httplib drop the connection in the middle of the body.
    bool sendUntilCut(const Answer &answer, size_t offset, size_t length, httplib::DataSink &sink)
    {
        const size_t cut = size_t(std::clamp<qsizetype>(*answer.cutAt, 0, answer.body.size()));
        if (offset < cut) {
            sink.write(answer.body.constData() + offset, std::min(length, cut - offset));
            return true;
        }
        if (answer.holdCut) {
            std::unique_lock lock(mutex);
            heldChanged.wait(lock, [this] { return releaseHeld; });
        }
        return false;
    }
};

FakeHttpServer::FakeHttpServer(int port) : m_state(std::make_shared<State>())
{
    auto handler = [state = m_state.get()](const httplib::Request &in, httplib::Response &out) { state->serve(in, out); };
    const std::string any = ".*";
    m_state->server.Get(any, handler);
    m_state->server.Post(any, handler);
    m_state->server.Put(any, handler);
    m_state->server.Patch(any, handler);
    m_state->server.Delete(any, handler);
    if (port == 0)
        m_state->port = m_state->server.bind_to_any_port("127.0.0.1");
    else if (m_state->server.bind_to_port("127.0.0.1", port))
        m_state->port = port;
    else
        qFatal("FakeHttpServer: port %d is taken", port);
    m_state->thread = std::thread([state = m_state.get()] { state->server.listen_after_bind(); });
    // stop() is a no-op until the loop runs; a server stopped before that would never end.
    while (!m_state->server.is_running())
        std::this_thread::yield();
}

FakeHttpServer::~FakeHttpServer()
{
    release();
    m_state->server.stop();
    m_state->thread.join();
}

QUrl FakeHttpServer::baseUrl() const
{
    return QUrl(u"http://127.0.0.1:%1"_s.arg(m_state->port));
}

int FakeHttpServer::port() const
{
    return m_state->port;
}

void FakeHttpServer::enqueue(const QByteArray &method, const QString &path, Answer answer)
{
    std::lock_guard lock(m_state->mutex);
    m_state->queues[{method, path}].push_back(std::move(answer));
}

void FakeHttpServer::answer(const QByteArray &method, const QString &path, int status, const QByteArray &json)
{
    enqueue(method, path, Answer{status, json});
}

void FakeHttpServer::handle(const QByteArray &method, const QString &path, Handler handler)
{
    std::lock_guard lock(m_state->mutex);
    m_state->handlers[{method, path}] = std::move(handler);
}

void FakeHttpServer::answerAfterRelease(const QByteArray &method, const QString &path, int status, const QByteArray &json)
{
    handle(method, path,
           [status, json](const Request &, Answer &answer) { answer = {.status = status, .body = json, .held = true}; });
}

void FakeHttpServer::release()
{
    {
        std::lock_guard lock(m_state->mutex);
        m_state->releaseHeld = true;
    }
    m_state->heldChanged.notify_all();
}

QList<FakeHttpServer::Request> FakeHttpServer::requests() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->recorded;
}

QList<FakeHttpServer::Request> FakeHttpServer::requestsTo(const QByteArray &method, const QString &path) const
{
    QList<Request> matching;
    for (const Request &request : requests()) {
        if (request.method == method && request.path == path)
            matching.append(request);
    }
    return matching;
}

} // namespace sonovela::testing
