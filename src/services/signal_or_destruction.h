#pragma once

#include <QObject>
#include <QPointer>

#include <coroutine>
#include <utility>

namespace sonovela {

// Awaits one emission of a signal, or the sender's destruction, whichever comes first; the result
// says whether the signal came. QCoro's signal awaiter resumes through a queued call that is
// dropped with its sender, so a sender deleted first (a reply deleted with its network manager
// when the app quits) would leave the coroutine suspended for good and its frame never freed.
template<typename Sender, typename Signal>
class SignalOrDestruction {
public:
    SignalOrDestruction(Sender *sender, Signal signal) : m_sender(sender), m_signal(signal) {}
    // Moved only before it suspends (the coroutine machinery takes it by value); after that the
    // connections point at this object.
    SignalOrDestruction(SignalOrDestruction &&) = default;
    SignalOrDestruction &operator=(SignalOrDestruction &&) = delete;
    ~SignalOrDestruction() { disconnect(); }

    bool await_ready() const noexcept { return !m_sender; }

    void await_suspend(std::coroutine_handle<> waiting)
    {
        m_waiting = waiting;
        // Queued like QCoro's: the coroutine goes on once the sender's own handling of the signal is over.
        m_signalled = QObject::connect(m_sender, m_signal, m_sender, [this] { resume(true); }, Qt::QueuedConnection);
        m_destroyed = QObject::connect(m_sender, &QObject::destroyed, [this] { resume(false); });
    }

    bool await_resume() const noexcept { return m_signalCame; }

private:
    void resume(bool signalCame)
    {
        disconnect();
        m_signalCame = signalCame;
        std::exchange(m_waiting, nullptr).resume();
    }

    void disconnect()
    {
        QObject::disconnect(m_signalled);
        QObject::disconnect(m_destroyed);
    }

    QPointer<Sender> m_sender;
    Signal m_signal;
    std::coroutine_handle<> m_waiting;
    QMetaObject::Connection m_signalled;
    QMetaObject::Connection m_destroyed;
    bool m_signalCame = false;
};

} // namespace sonovela
