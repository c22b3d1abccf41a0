#pragma once

#include "security/crypto.h"

#include <cstddef>
#include <semaphore>

namespace sonovela::server::crypto {

// Lets at most `slots` calls of another hasher run at once; the others wait their turn. Each Argon2id
// call takes a core and its whole memory cost (64 MiB at the interactive cost): run side by side
// beyond the cores, fifty sign-ins only share the cores, so every one of them ends last (seconds
// late on two cores), and together they hold gigabytes.
class BoundedPasswordHasher final : public PasswordHasher {
public:
    static constexpr std::ptrdiff_t maxSlots = 1024;

    // `slots` is clamped to 1..maxSlots; `inner` must outlive this hasher.
    BoundedPasswordHasher(const PasswordHasher &inner, std::ptrdiff_t slots);

    QString hash(const QString &password) const override;
    bool verify(const QString &encodedHash, const QString &password) const override;

    // One slot per core the system reports (at least one).
    static std::ptrdiff_t slotsForThisMachine();

private:
    class Slot;

    const PasswordHasher &m_inner;
    mutable std::counting_semaphore<maxSlots> m_slots;
};

} // namespace sonovela::server::crypto
