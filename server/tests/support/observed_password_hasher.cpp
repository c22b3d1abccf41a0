/*
 * Counts verify calls and makes every call pass a gate before the real hashing. Tests close the
 * gate, wait in waitUntilHeld() for calls to arrive, then open it; one mutex guards the state and
 * one condition variable signals both sides.
 */
#include "observed_password_hasher.h"

namespace sonovela::server::testing {

void ObservedPasswordHasher::passGate() const
{
    std::unique_lock lock(m_mutex);
    ++m_held;
    m_changed.notify_all();
    // Waiting releases the mutex, so more calls can arrive. With the gate open it returns at once.
    m_changed.wait_for(lock, gateTimeout, [this] { return !m_gateClosed; });
    --m_held;
    m_changed.notify_all();
}

QString ObservedPasswordHasher::hash(const QString &password) const
{
    passGate();
    return m_argon2.hash(password);
}

bool ObservedPasswordHasher::verify(const QString &encodedHash, const QString &password) const
{
    {
        // The inner block frees the mutex before passGate() locks it again, which would otherwise
        // deadlock.
        std::lock_guard lock(m_mutex);
        ++m_verifyCalls;
    }
    passGate();
    return m_argon2.verify(encodedHash, password);
}

void ObservedPasswordHasher::closeGate()
{
    std::lock_guard lock(m_mutex);
    m_gateClosed = true;
}

void ObservedPasswordHasher::openGate()
{
    std::lock_guard lock(m_mutex);
    m_gateClosed = false;
    m_changed.notify_all();
}

bool ObservedPasswordHasher::waitUntilHeld(int count, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [this, count] { return m_held >= count; });
}

int ObservedPasswordHasher::heldCalls() const
{
    std::lock_guard lock(m_mutex);
    return m_held;
}

int ObservedPasswordHasher::verifyCalls() const
{
    std::lock_guard lock(m_mutex);
    return m_verifyCalls;
}

} // namespace sonovela::server::testing
