#pragma once

#include "core/container.h"
#include "core/scheduler.h"
#include "models/json_value.h"
#include "services/sign_in_generation.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>

#include <memory>

namespace sonovela {

class ApiService;

// One of the player's reports on the listening of a session.
struct ListeningReport {
    enum class Kind { Interaction, Progress, Completion };

    Kind kind;
    QString sessionId;
    QString interactionType; // interactions only
    qint64 progressMs = 0;   // progress only

    QString path() const;
    JsonObject body() const;
    // What the server must know before it takes a vote: the call to vote, or the completion.
    bool isVoteEvidence() const;
};

// The listening reports on their way to the server. A report goes out at once; one that fails for
// a passing reason (no connection, no answer in time, an answer cut off, 408, 429, 5xx) is sent
// again after growing pauses for at most `reportLifetime`; any other refusal is final. A session's
// interactions and completion keep their order: one made while an earlier one waits to be sent
// again follows it. Its positions keep theirs too, and a newer position replaces one not yet
// sent. Everything lives in memory only, and what an ended sign-in left unsent is dropped.
class ReportOutbox : public QObject {
    Q_OBJECT
public:
    static constexpr Milliseconds firstPause{2000};
    static constexpr Milliseconds longestPause{60000};
    static constexpr Milliseconds reportLifetime{15 * 60 * 1000};

    ReportOutbox(ApiService &api, Scheduler &scheduler, SignInGeneration &signIn);
    ~ReportOutbox() override;

    // Completes once the report had its first attempt, or at once when it waits behind an earlier
    // report; never fails.
    QCoro::Task<void> send(ListeningReport report);
    // When the session's call to vote or completion is still unsent: sends it now (behind the
    // reports before it) and waits until the server took it or an attempt failed.
    QCoro::Task<void> deliverVoteEvidence(QString sessionId);
    // The app is quitting: every unsent report goes now, without its pause, and one that fails
    // then is dropped.
    void sendOnceMoreBeforeQuitting();
    bool isEmpty() const { return m_lanes.isEmpty(); }

Q_SIGNALS:
    void emptied();
    // A report of the session was attempted, taken or dropped.
    void sessionChanged(const QString &sessionId);

private:
    struct Entry;
    using EntryPtr = std::shared_ptr<Entry>;
    // The reports of one session that keep an order among themselves: its events, or its positions.
    using Lane = std::pair<QString, bool>;

    static Lane laneOf(const ListeningReport &report);
    // Starts, in order, the reports of the lane that nothing before them holds back.
    void sendDue(const Lane &lane);
    QCoro::Task<void> attempt(EntryPtr entry);
    void retryLater(const EntryPtr &entry);
    void remove(const EntryPtr &entry);
    bool isQueued(const EntryPtr &entry) const;
    bool hasVoteEvidence(const QString &sessionId) const;
    bool isSending(const Lane &lane) const;
    void dropAll();

    ApiService &m_api;
    Scheduler &m_scheduler;
    SignInGeneration &m_signIn;
    // Unsent reports per lane, oldest first.
    QHash<Lane, QList<EntryPtr>> m_lanes;
    bool m_quitting = false;
};

extern const Provider<ReportOutbox> reportOutboxProvider;

} // namespace sonovela
