#pragma once

#include <QCoroTask>
#include <QString>

#include <coroutine>
#include <memory>
#include <optional>

namespace sonovela {

// One source load that a setSourceUrl call waits for and the output's events settle, once.
class PendingSourceLoad {
public:
    PendingSourceLoad();

    void succeed();
    void fail(const QString &reason);
    bool isSettled() const;

    // Completes when the load succeeds; throws AudioSourceError with the reason when it fails.
    // At most one waiter; it is resumed inside succeed() or fail().
    QCoro::Task<void> wait() const;

private:
    struct State {
        bool settled = false;
        std::optional<QString> failure;
        std::coroutine_handle<> waiter;
    };
    struct Awaiter;

    void settle(std::optional<QString> failure);
    // Takes the state by value: the waiting coroutine keeps it alive if the load's owner drops it.
    static QCoro::Task<void> waitOn(std::shared_ptr<State> state);

    std::shared_ptr<State> m_state;
};

} // namespace sonovela
