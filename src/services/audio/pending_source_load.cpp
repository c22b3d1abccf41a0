#include "services/audio/pending_source_load.h"

#include "services/audio/audio_player.h"

namespace sonovela {

struct PendingSourceLoad::Awaiter {
    std::shared_ptr<State> state;

    bool await_ready() const noexcept { return state->settled; }
    void await_suspend(std::coroutine_handle<> handle) noexcept { state->waiter = handle; }
    void await_resume() const
    {
        if (state->failure)
            throw AudioSourceError(state->failure->toStdString());
    }
};

PendingSourceLoad::PendingSourceLoad() : m_state(std::make_shared<State>()) {}

void PendingSourceLoad::succeed()
{
    settle(std::nullopt);
}

void PendingSourceLoad::fail(const QString &reason)
{
    settle(reason);
}

bool PendingSourceLoad::isSettled() const
{
    return m_state->settled;
}

QCoro::Task<void> PendingSourceLoad::wait() const
{
    return waitOn(m_state);
}

QCoro::Task<void> PendingSourceLoad::waitOn(std::shared_ptr<State> state)
{
    // A named awaiter: GCC 12 destroys a temporary awaiter of a co_await twice.
    Awaiter awaiter{std::move(state)};
    co_await awaiter;
}

void PendingSourceLoad::settle(std::optional<QString> failure)
{
    if (m_state->settled)
        return;
    m_state->settled = true;
    m_state->failure = std::move(failure);
    if (auto waiter = std::exchange(m_state->waiter, nullptr))
        waiter.resume();
}

} // namespace sonovela
