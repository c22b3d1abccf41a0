#include "suspending_secure_store.h"

#include <utility>

using namespace Qt::StringLiterals;

namespace sonovela::testing {

// Suspends the operation until release(), unless the store lets everything through.
class SuspendingSecureStore::Gate {
public:
    Gate(SuspendingSecureStore &store, QString operation) : m_store(store), m_operation(std::move(operation)) {}

    bool await_ready() const { return m_store.m_passThrough; }
    void await_suspend(std::coroutine_handle<> waiting)
    {
        m_store.m_waiting = waiting;
        m_store.m_waitingOperation = m_operation;
    }
    void await_resume() const {}

private:
    SuspendingSecureStore &m_store;
    QString m_operation;
};

SuspendingSecureStore::~SuspendingSecureStore()
{
    // Nothing may stay suspended past the store.
    setPassThrough(true);
}

void SuspendingSecureStore::release()
{
    if (!m_waiting)
        return;
    m_waitingOperation.clear();
    std::exchange(m_waiting, nullptr).resume();
}

void SuspendingSecureStore::setPassThrough(bool passThrough)
{
    m_passThrough = passThrough;
    while (m_passThrough && m_waiting)
        release();
}

std::optional<QString> SuspendingSecureStore::value(const QString &key) const
{
    if (const auto found = m_values.constFind(key); found != m_values.constEnd())
        return *found;
    return std::nullopt;
}

QCoro::Task<std::optional<QString>> SuspendingSecureStore::readNow(QString key)
{
    Gate gate(*this, u"read "_s + key);
    co_await gate;
    co_return value(key);
}

QCoro::Task<void> SuspendingSecureStore::writeNow(QString key, QString value)
{
    Gate gate(*this, u"write "_s + key);
    co_await gate;
    m_values.insert(key, value);
}

QCoro::Task<bool> SuspendingSecureStore::removeNow(QString key)
{
    Gate gate(*this, u"delete "_s + key);
    co_await gate;
    if (m_refusedDeletes.contains(key))
        co_return false;
    m_values.remove(key);
    co_return true;
}

} // namespace sonovela::testing
