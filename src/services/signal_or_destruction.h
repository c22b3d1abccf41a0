#pragma once

#include <QObject>
#include <QPointer>

#include <coroutine>
#include <memory>
#include <utility>

namespace sonovela {

// Awaits one emission of a signal, or the sender's destruction, whichever comes first; the result
// says whether the signal came. QCoro's signal awaiter resumes through a queued call that is
// dropped with its sender, so a sender deleted first (a reply deleted with its network manager
// when the app quits) would leave the coroutine suspended for good and its frame never freed.
template<typename Sender, typename Signal>
class SignalOrDestruction {
public:
    SignalOrDestruction(Sender *sender, Signal signal) : m_sender(sender), m_signal(signal), m_state(std::make_shared<State>()) {}
    // Moved only before it suspends (the coroutine machinery takes it by value).
    SignalOrDestruction(SignalOrDestruction &&) = default;
    SignalOrDestruction &operator=(SignalOrDestruction &&) = delete;
    ~SignalOrDestruction()
    {
        if (m_state)
            m_state->disconnect();
    }

    bool await_ready() const noexcept { return !m_sender; }

    void await_suspend(std::coroutine_handle<> waiting)
    {
        m_state->waiting = waiting;
        // The connections share the state, not this awaiter: a signal emitted again before the
        // queued resumption ran finds the waiter gone on and does nothing.
        const std::shared_ptr<State> state = m_state;
        // Queued like QCoro's: the coroutine goes on once the sender's own handling of the signal is over.
        state->signalled = QObject::connect(
            m_sender, m_signal, m_sender, [state] { state->resume(true); }, Qt::QueuedConnection);
        state->destroyed = QObject::connect(m_sender, &QObject::destroyed, [state] { state->resume(false); });
    }

    bool await_resume() const noexcept { return m_state->signalCame; }

private:
    struct State {
        std::coroutine_handle<> waiting;
        QMetaObject::Connection signalled;
        QMetaObject::Connection destroyed;
        bool signalCame = false;

        void resume(bool came)
        {
            if (!waiting)
                return;
            disconnect();
            signalCame = came;
            std::exchange(waiting, nullptr).resume();
        }
        void disconnect()
        {
            QObject::disconnect(signalled);
            QObject::disconnect(destroyed);
        }
    };

    QPointer<Sender> m_sender;
    Signal m_signal;
    std::shared_ptr<State> m_state;
};

} // namespace sonovela
