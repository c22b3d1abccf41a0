#include "simulated_listener.h"

#include "json_client.h"

#include <QJsonArray>

#include <algorithm>
#include <thread>

using namespace Qt::StringLiterals;
using sonovela::server::harness::Answer;
using sonovela::server::harness::JsonClient;

namespace sonovela::bench {

namespace {

// What the server's Retry-After says when its password checks are all taken.
constexpr std::chrono::seconds retryAfterBusy{2};
// Enough to tell what went wrong without flooding the report.
constexpr std::size_t keptErrors = 5;

std::string sessionPath(qint64 sessionId, const char *action)
{
    return "/users/me/sessions/" + std::to_string(sessionId) + '/' + action;
}

} // namespace

const char *nameOf(RequestKind kind)
{
    switch (kind) {
    case RequestKind::SignIn:
        return "sign-in";
    case RequestKind::Discover:
        return "discover";
    case RequestKind::StreamUrl:
        return "stream-url";
    case RequestKind::Progress:
        return "progress";
    case RequestKind::Completed:
        return "completed";
    case RequestKind::Vote:
        return "vote";
    }
    return "?";
}

SimulatedListener::SimulatedListener(quint16 port, int id, ListenerAccount account,
                                     const std::map<qint64, BenchSession> &sessions, quint32 seed)
    : m_client(std::make_unique<JsonClient>(port)), m_id(id), m_account(std::move(account)), m_sessions(sessions), m_random(seed)
{
}

SimulatedListener::~SimulatedListener() = default;

bool SimulatedListener::signIn(int attempts)
{
    const auto login = [this] {
        return m_client->post("/auth/login", {{u"email"_s, m_account.email}, {u"password"_s, m_account.password}});
    };
    for (int attempt = 0; attempt < attempts; ++attempt) {
        Answer answer;
        if (send(RequestKind::SignIn, 200, nullptr, login, &answer) == Outcome::Ok) {
            m_token = answer.object().value(u"access_token"_s).toString();
            m_client->setToken(m_token);
            return true;
        }
        // Too many passwords being checked at once: the server says when to come back.
        if (answer.status == 503)
            std::this_thread::sleep_for(retryAfterBusy);
    }
    return false;
}

void SimulatedListener::listen(const ListeningPlan &plan)
{
    if (m_token.isEmpty())
        return;
    if (plan.staggered && plan.pause.count() > 0)
        std::this_thread::sleep_for(
            std::chrono::milliseconds(std::uniform_int_distribution<qint64>(0, plan.pause.count() - 1)(m_random)));
    while (listenToOneSet(plan)) {
    }
}

bool SimulatedListener::listenToOneSet(const ListeningPlan &plan)
{
    // A set whose stream has been out as long as the set lasts is finished before another is begun.
    if (!m_listening.empty() && std::chrono::steady_clock::now() >= m_listening.front().finishesAt)
        return finishOldest(plan);
    const Outcome outcome = beginOneSet(plan);
    if (outcome == Outcome::PastDeadline)
        return false;
    if (outcome == Outcome::NothingLeft) {
        if (m_listening.empty()) {
            m_ranOutOfSets = true;
            return false;
        }
        std::this_thread::sleep_until(m_listening.front().finishesAt);
    }
    return true;
}

SimulatedListener::Outcome SimulatedListener::beginOneSet(const ListeningPlan &plan)
{
    JsonClient &client = *m_client;
    Answer discovered;
    Outcome outcome = send(
        RequestKind::Discover, 200, &plan, [&] { return client.get("/sessions"); }, &discovered);
    if (outcome != Outcome::Ok)
        return outcome;
    std::vector<const BenchSession *> candidates;
    for (const QJsonValue &value : discovered.json().toArray()) {
        const qint64 id = value.toObject().value(u"id"_s).toInteger();
        const auto found = m_sessions.find(id);
        const bool begun = std::any_of(m_listening.begin(), m_listening.end(),
                                       [id](const Listening &listening) { return listening.set->id == id; });
        if (found != m_sessions.end() && !begun)
            candidates.push_back(&found->second);
    }
    if (candidates.empty())
        return Outcome::NothingLeft;
    const BenchSession &set = *candidates[std::uniform_int_distribution<std::size_t>(0, candidates.size() - 1)(m_random)];

    outcome = send(RequestKind::StreamUrl, 200, &plan,
                   [&] { return client.get("/sessions/stream_url/" + set.driveFileId.toStdString()); });
    if (outcome != Outcome::Ok)
        return outcome;
    // The server's clock counts whole seconds: a second more than the set makes sure it has passed there too.
    m_listening.push_back(
        {&set, std::chrono::steady_clock::now() + std::chrono::milliseconds(set.durationMs) + std::chrono::seconds(1)});
    for (int save = 1; save <= plan.progressSaves + 1; ++save) {
        const qint64 position = set.durationMs * save / (plan.progressSaves + 1);
        outcome = send(RequestKind::Progress, 200, &plan, [&client, &set, position] {
            return client.post(sessionPath(set.id, "progress"), {{u"progress_ms"_s, position}});
        });
        if (outcome != Outcome::Ok)
            return outcome;
    }
    return Outcome::Ok;
}

bool SimulatedListener::finishOldest(const ListeningPlan &plan)
{
    JsonClient &client = *m_client;
    const BenchSession &set = *m_listening.front().set;
    m_listening.pop_front();
    Outcome outcome = send(RequestKind::Completed, 200, &plan, [&] { return client.post(sessionPath(set.id, "completed"), {}); });
    if (outcome != Outcome::Ok)
        return outcome != Outcome::PastDeadline;
    const int stars = std::uniform_int_distribution<int>(1, 10)(m_random);
    outcome = send(RequestKind::Vote, 201, &plan, [&] {
        return client.post("/sessions/" + std::to_string(set.id) + "/vote", {{u"stars"_s, stars}});
    });
    if (outcome == Outcome::Ok)
        m_votes.acknowledge(m_id, set.id, stars);
    else if (outcome == Outcome::Unanswered)
        m_votes.unsettle(m_id, set.id);
    return outcome != Outcome::PastDeadline;
}

// Without a plan (signing in) the request goes at once, whatever the time.
SimulatedListener::Outcome SimulatedListener::send(RequestKind kind, int expectedStatus, const ListeningPlan *plan,
                                                   const std::function<Answer()> &request, Answer *answer)
{
    if (plan) {
        if (plan->pause.count() > 0)
            std::this_thread::sleep_for(plan->pause);
        if (std::chrono::steady_clock::now() >= plan->deadline)
            return Outcome::PastDeadline;
    }
    const auto sent = std::chrono::steady_clock::now();
    Answer received = request();
    const std::chrono::duration<double, std::milli> latency = std::chrono::steady_clock::now() - sent;
    const bool ok = received.status == expectedStatus;
    m_samples.push_back({kind, latency.count(), ok});
    if (!ok && m_errors.size() < keptErrors)
        m_errors.push_back(u"%1: %2 answered %3 after %4 ms: %5"_s.arg(m_account.email, QLatin1StringView(nameOf(kind)))
                               .arg(received.status)
                               .arg(latency.count(), 0, 'f', 1)
                               .arg(QString::fromUtf8(received.body.left(200))));
    const Outcome outcome = ok ? Outcome::Ok : received.status == 0 ? Outcome::Unanswered : Outcome::Failed;
    if (answer)
        *answer = std::move(received);
    return outcome;
}

} // namespace sonovela::bench
