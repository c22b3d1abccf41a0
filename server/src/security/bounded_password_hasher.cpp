#include "security/bounded_password_hasher.h"

#include "base/api_error.h"

#include <algorithm>
#include <thread>

using namespace Qt::StringLiterals;

namespace sonovela::server::crypto {

namespace {

// The queue refused holds a few hashes per slot: it clears in about a second.
constexpr qint64 busyRetryAfterSeconds = 2;

} // namespace

// Held for one call; given back even when the call throws. Refused at once when too many wait already.
class BoundedPasswordHasher::Slot {
public:
    explicit Slot(const BoundedPasswordHasher &hasher) : m_slots(hasher.m_slots)
    {
        if (m_slots.try_acquire())
            return;
        if (hasher.m_waiting.fetch_add(1) >= hasher.m_maxWaiting) {
            --hasher.m_waiting;
            throw ApiError::unavailable(u"El servidor está ocupado comprobando contraseñas. Inténtalo en unos segundos."_s,
                                        busyRetryAfterSeconds);
        }
        m_slots.acquire();
        --hasher.m_waiting;
    }
    ~Slot() { m_slots.release(); }
    Slot(const Slot &) = delete;
    Slot &operator=(const Slot &) = delete;

private:
    std::counting_semaphore<maxSlots> &m_slots;
};

BoundedPasswordHasher::BoundedPasswordHasher(const PasswordHasher &inner, std::ptrdiff_t slots, int maxWaiting)
    : m_inner(inner), m_maxWaiting(maxWaiting), m_slots(std::clamp<std::ptrdiff_t>(slots, 1, maxSlots))
{
}

QString BoundedPasswordHasher::hash(const QString &password) const
{
    const Slot slot(*this);
    return m_inner.hash(password);
}

bool BoundedPasswordHasher::verify(const QString &encodedHash, const QString &password) const
{
    const Slot slot(*this);
    return m_inner.verify(encodedHash, password);
}

std::ptrdiff_t BoundedPasswordHasher::slotsForThisMachine()
{
    return std::clamp<std::ptrdiff_t>(std::thread::hardware_concurrency(), 1, 4);
}

} // namespace sonovela::server::crypto
