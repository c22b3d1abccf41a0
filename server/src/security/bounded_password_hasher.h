#pragma once

#include "security/crypto.h"

#include <atomic>
#include <cstddef>
#include <semaphore>

namespace sonovela::server::crypto {

// Lets at most `slots` calls of another hasher run at once, and at most `maxWaiting` more wait their
// turn: beyond that a call is refused at once with 503 and Retry-After, so a burst of guesses cannot
// hold every thread of the server while it waits (hashing tops out at a few dozen a second). Each Argon2id
// call takes a core and its whole memory cost (64 MiB at the interactive cost): run side by side
// beyond the cores, fifty sign-ins only share the cores, so every one of them ends last (seconds
// late on two cores), and together they hold gigabytes.
class BoundedPasswordHasher final : public PasswordHasher {
public:
    static constexpr std::ptrdiff_t maxSlots = 1024;

    // `slots` is clamped to 1..maxSlots; `inner` must outlive this hasher.
    BoundedPasswordHasher(const PasswordHasher &inner, std::ptrdiff_t slots, int maxWaiting);

    QString hash(const QString &password) const override;
    bool verify(const QString &encodedHash, const QString &password) const override;

    // One slot per core the system reports, at least one and at most four: more run no more hashes a
    // second, they only hold more memory and more of the server's threads.
    static std::ptrdiff_t slotsForThisMachine();
    // Two waiting per slot: a queue that clears within a second, and the server's other threads stay free.
    static int waitingForSlots(std::ptrdiff_t slots) { return int(2 * slots); }

    // Calls waiting for a slot now.
    int waitingCalls() const { return m_waiting.load(); }

private:
    class Slot;

    const PasswordHasher &m_inner;
    const int m_maxWaiting;
    mutable std::counting_semaphore<maxSlots> m_slots;
    mutable std::atomic<int> m_waiting = 0;
};

} // namespace sonovela::server::crypto
