#include "security/bounded_password_hasher.h"

#include <algorithm>
#include <thread>

namespace sonovela::server::crypto {

// Held for one call; given back even when the call throws.
class BoundedPasswordHasher::Slot {
public:
    explicit Slot(std::counting_semaphore<maxSlots> &slots) : m_slots(slots) { m_slots.acquire(); }
    ~Slot() { m_slots.release(); }
    Slot(const Slot &) = delete;
    Slot &operator=(const Slot &) = delete;

private:
    std::counting_semaphore<maxSlots> &m_slots;
};

BoundedPasswordHasher::BoundedPasswordHasher(const PasswordHasher &inner, std::ptrdiff_t slots)
    : m_inner(inner), m_slots(std::clamp<std::ptrdiff_t>(slots, 1, maxSlots))
{
}

QString BoundedPasswordHasher::hash(const QString &password) const
{
    const Slot slot(m_slots);
    return m_inner.hash(password);
}

bool BoundedPasswordHasher::verify(const QString &encodedHash, const QString &password) const
{
    const Slot slot(m_slots);
    return m_inner.verify(encodedHash, password);
}

std::ptrdiff_t BoundedPasswordHasher::slotsForThisMachine()
{
    return std::max<std::ptrdiff_t>(std::thread::hardware_concurrency(), 1);
}

} // namespace sonovela::server::crypto
