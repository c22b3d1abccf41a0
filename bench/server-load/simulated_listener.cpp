#include "simulated_listener.h"

#include "json_client.h"

#include <QJsonArray>

#include <thread>

using namespace Qt::StringLiterals;
using sonovela::server::harness::Answer;
using sonovela::server::harness::JsonClient;

namespace sonovela::bench {

namespace {

// The last position saved lies within a set's last minute, so the server takes the set as completed.
constexpr qint64 finalPositionBeforeEndMs = 30'000;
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
    : m_client(std::make_unique<JsonClient>(port)), m_id(id), m_account(std::move(account)), m_sessions(sessions),
      m_random(seed)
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
    }
    return false;
}

void SimulatedListener::listen(const ListeningPlan &plan)
{
    if (m_token.isEmpty())
        return;
    if (plan.staggered && plan.pause.count() > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(
            std::uniform_int_distribution<qint64>(0, plan.pause.count() - 1)(m_random)));
    while (listenToOneSet(plan)) {
    }
}

bool SimulatedListener::listenToOneSet(const ListeningPlan &plan)
{
    JsonClient &client = *m_client;
    Answer discovered;
    Outcome outcome = send(RequestKind::Discover, 200, &plan, [&] { return client.get("/sessions"); }, &discovered);
    if (outcome != Outcome::Ok)
        return outcome != Outcome::PastDeadline;
    std::vector<const BenchSession *> candidates;
    for (const QJsonValue &value : discovered.json().toArray()) {
        const auto found = m_sessions.find(value.toObject().value(u"id"_s).toInteger());
        if (found != m_sessions.end())
            candidates.push_back(&found->second);
    }
    if (candidates.empty()) {
        m_ranOutOfSets = true;
        return false;
    }
    const BenchSession &set = *candidates[std::uniform_int_distribution<std::size_t>(0, candidates.size() - 1)(m_random)];

    std::vector<std::pair<RequestKind, std::function<Answer()>>> steps;
    steps.emplace_back(RequestKind::StreamUrl,
                       [&] { return client.get("/sessions/stream_url/" + set.driveFileId.toStdString()); });
    for (int save = 1; save <= plan.progressSaves + 1; ++save) {
        const qint64 position = save <= plan.progressSaves ? set.durationMs * save / (plan.progressSaves + 1)
                                                            : set.durationMs - finalPositionBeforeEndMs;
        steps.emplace_back(RequestKind::Progress, [&client, &set, position] {
            return client.post(sessionPath(set.id, "progress"), {{u"progress_ms"_s, position}});
        });
    }
    steps.emplace_back(RequestKind::Completed, [&] { return client.post(sessionPath(set.id, "completed"), {}); });
    for (const auto &[kind, request] : steps) {
        outcome = send(kind, 200, &plan, request);
        if (outcome != Outcome::Ok)
            return outcome != Outcome::PastDeadline;
    }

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
