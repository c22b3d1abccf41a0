#include "services/report_outbox.h"

#include "core/core_providers.h"
#include "services/api_failure.h"
#include "services/api_service.h"
#include "services/signal_or_destruction.h"

#include <QPointer>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace sonovela {

QString ListeningReport::path() const
{
    static const QString interaction = u"interaction"_s;
    static const QString progress = u"progress"_s;
    static const QString completed = u"completed"_s;
    const QString &last = kind == Kind::Interaction ? interaction : kind == Kind::Progress ? progress : completed;
    return u"/users/me/sessions/"_s + pathSegment(sessionId) + u'/' + last;
}

JsonObject ListeningReport::body() const
{
    switch (kind) {
    case Kind::Interaction:
        return JsonObject{{u"interaction_type"_s, interactionType}};
    case Kind::Progress:
        return JsonObject{{u"progress_ms"_s, progressMs}};
    case Kind::Completion:
        break;
    }
    return JsonObject();
}

bool ListeningReport::isVoteEvidence() const
{
    return kind == Kind::Completion || (kind == Kind::Interaction && interactionType == u"pending_rating_prompted"_s);
}

struct ReportOutbox::Entry {
    ListeningReport report;
    qint64 expiresAtMs = 0;
    Milliseconds nextPause = firstPause;
    bool underWay = false;
    bool failedBefore = false;
    TimerPtr pause;

    // What comes after it in its lane waits: it is known to have failed and is not taken yet.
    bool holdsBack() const { return pause || (underWay && failedBefore); }
};

ReportOutbox::ReportOutbox(ApiService &api, Scheduler &scheduler, SignInGeneration &signIn)
    : m_api(api), m_scheduler(scheduler), m_signIn(signIn)
{
    // A sign-out or another sign-in: nothing of the ended one is ever sent again.
    connect(&m_signIn, &SignInGeneration::advanced, this, &ReportOutbox::dropAll);
}

ReportOutbox::~ReportOutbox() = default;

ReportOutbox::Lane ReportOutbox::laneOf(const ListeningReport &report)
{
    return {report.sessionId, report.kind == ListeningReport::Kind::Progress};
}

QCoro::Task<void> ReportOutbox::send(ListeningReport report)
{
    const Lane lane = laneOf(report);
    const qint64 expiresAtMs = m_scheduler.nowMs() + reportLifetime.count();
    QList<EntryPtr> &queue = m_lanes[lane];
    const auto notUnderWay = [](const EntryPtr &entry) { return !entry->underWay; };
    EntryPtr entry;
    // Only the latest position matters: it takes the unsent one's place, and its pause.
    if (const auto unsent = std::ranges::find_if(queue, notUnderWay); lane.second && unsent != queue.end()) {
        entry = *unsent;
        entry->report = std::move(report);
        entry->expiresAtMs = expiresAtMs;
    } else {
        entry = std::make_shared<Entry>(Entry{.report = std::move(report), .expiresAtMs = expiresAtMs});
        queue.append(entry);
    }
    const auto heldBack = [&entry](const EntryPtr &earlier) { return earlier != entry && earlier->holdsBack(); };
    if (entry->pause || std::ranges::any_of(queue, heldBack))
        co_return;
    co_await attempt(entry);
}

void ReportOutbox::sendDue(const Lane &lane)
{
    QList<EntryPtr> due;
    for (const EntryPtr &entry : m_lanes.value(lane)) {
        if (entry->holdsBack())
            break;
        if (!entry->underWay)
            due << entry;
    }
    for (const EntryPtr &entry : due)
        attempt(entry);
}

QCoro::Task<void> ReportOutbox::attempt(EntryPtr entry)
{
    QPointer<ReportOutbox> self(this);
    entry->underWay = true;
    bool settled = true;
    try {
        co_await ignoringAnswer(m_api.post(entry->report.path(), entry->report.body()));
    } catch (const ApiFailure &failure) {
        settled = failure.cause() == ApiFailure::Cause::Lasting;
    } catch (...) {
    }
    if (!self)
        co_return;
    entry->underWay = false;
    // Dropped meanwhile by the end of its sign-in.
    if (!isQueued(entry))
        co_return;
    const Lane lane = laneOf(entry->report);
    // A position that failed while a newer one waits behind it is of no more use.
    if (lane.second && m_lanes.value(lane).constLast() != entry)
        settled = true;
    if (settled)
        remove(entry);
    else
        retryLater(entry);
    Q_EMIT sessionChanged(lane.first);
    if (self && settled)
        sendDue(lane);
}

void ReportOutbox::retryLater(const EntryPtr &entry)
{
    entry->failedBefore = true;
    const Milliseconds pause = entry->nextPause;
    if (m_quitting || m_scheduler.nowMs() + pause.count() > entry->expiresAtMs) {
        remove(entry);
        return;
    }
    entry->nextPause = std::min(pause * 2, longestPause);
    // The timer belongs to the entry, so it holds the entry weakly: dropping the entry ends both.
    entry->pause = m_scheduler.singleShot(pause, [this, weak = std::weak_ptr(entry)] {
        if (const EntryPtr entry = weak.lock()) {
            entry->pause.reset();
            attempt(entry);
        }
    });
}

void ReportOutbox::remove(const EntryPtr &entry)
{
    const Lane lane = laneOf(entry->report);
    QList<EntryPtr> &queue = m_lanes[lane];
    queue.removeOne(entry);
    if (!queue.isEmpty())
        return;
    m_lanes.remove(lane);
    if (m_lanes.isEmpty())
        Q_EMIT emptied();
}

bool ReportOutbox::isQueued(const EntryPtr &entry) const
{
    return m_lanes.value(laneOf(entry->report)).contains(entry);
}

bool ReportOutbox::hasVoteEvidence(const QString &sessionId) const
{
    const QList<EntryPtr> events = m_lanes.value({sessionId, false});
    return std::ranges::any_of(events, [](const EntryPtr &entry) { return entry->report.isVoteEvidence(); });
}

bool ReportOutbox::isSending(const Lane &lane) const
{
    const QList<EntryPtr> queue = m_lanes.value(lane);
    return std::ranges::any_of(queue, [](const EntryPtr &entry) { return entry->underWay; });
}

QCoro::Task<void> ReportOutbox::deliverVoteEvidence(QString sessionId)
{
    QPointer<ReportOutbox> self(this);
    const Lane events{sessionId, false};
    if (!hasVoteEvidence(sessionId))
        co_return;
    // The report that holds the lane back goes again now, without the rest of its pause.
    for (const EntryPtr &entry : m_lanes.value(events)) {
        if (entry->pause) {
            entry->pause.reset();
            attempt(entry);
            break;
        }
    }
    sendDue(events);
    // Until the evidence is taken, or the attempts under way end without it: the vote then goes anyway.
    while (self && hasVoteEvidence(sessionId) && isSending(events)) {
        if (!co_await SignalOrDestruction(this, &ReportOutbox::sessionChanged))
            co_return;
    }
}

void ReportOutbox::sendOnceMoreBeforeQuitting()
{
    m_quitting = true;
    QList<EntryPtr> unsent;
    for (const QList<EntryPtr> &queue : std::as_const(m_lanes)) {
        for (const EntryPtr &entry : queue) {
            if (!entry->underWay)
                unsent << entry;
        }
    }
    for (const EntryPtr &entry : unsent) {
        entry->pause.reset();
        attempt(entry);
    }
}

void ReportOutbox::dropAll()
{
    if (m_lanes.isEmpty())
        return;
    const QList<Lane> lanes = m_lanes.keys();
    m_lanes.clear();
    for (const Lane &lane : lanes)
        Q_EMIT sessionChanged(lane.first);
    Q_EMIT emptied();
}

const Provider<ReportOutbox> reportOutboxProvider{"reportOutboxProvider", [](Container &container) {
                                                      return std::make_unique<ReportOutbox>(
                                                          container.read(apiServiceProvider), container.read(schedulerProvider),
                                                          container.read(signInGenerationProvider));
                                                  }};

} // namespace sonovela
