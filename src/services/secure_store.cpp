#include "services/secure_store.h"

#include "services/keychain_secure_store.h"

#include <QScopeGuard>

using namespace Qt::StringLiterals;

namespace sonovela {

// Waits until no other operation runs. Yields false when the store went away meanwhile.
class SecureStore::Turn {
public:
    explicit Turn(SecureStore &store) : m_store(store) {}

    bool await_ready()
    {
        if (m_store.m_busy)
            return false;
        m_store.m_busy = true;
        return true;
    }
    void await_suspend(std::coroutine_handle<> waiting) { m_store.m_waiting.push_back(waiting); }
    // Resumed by passTurn, which keeps the store busy for this operation, or by the destructor.
    bool await_resume() const { return !m_store.m_closing; }

private:
    SecureStore &m_store;
};

SecureStore::~SecureStore()
{
    // Operations still waiting end without touching the store.
    m_closing = true;
    while (!m_waiting.empty()) {
        const std::coroutine_handle<> waiting = m_waiting.front();
        m_waiting.pop_front();
        waiting.resume();
    }
}

void SecureStore::passTurn()
{
    if (m_waiting.empty()) {
        m_busy = false;
        return;
    }
    const std::coroutine_handle<> next = m_waiting.front();
    m_waiting.pop_front();
    next.resume();
}

QCoro::Task<std::optional<QString>> SecureStore::read(QString key)
{
    Turn turn(*this);
    if (!co_await turn)
        co_return std::nullopt;
    const auto next = qScopeGuard([this] { passTurn(); });
    co_return co_await readNow(std::move(key));
}

QCoro::Task<void> SecureStore::write(QString key, QString value)
{
    Turn turn(*this);
    if (!co_await turn)
        co_return;
    const auto next = qScopeGuard([this] { passTurn(); });
    co_await writeNow(std::move(key), std::move(value));
}

QCoro::Task<bool> SecureStore::remove(QString key)
{
    Turn turn(*this);
    // A store that went away keeps nothing.
    if (!co_await turn)
        co_return true;
    const auto next = qScopeGuard([this] { passTurn(); });
    co_return co_await removeNow(std::move(key));
}

const Provider<SecureStore> secureStorageProvider{
    "secureStorageProvider", [](Container &) { return std::make_unique<KeychainSecureStore>(u"Sonovela"_s); }};

} // namespace sonovela
