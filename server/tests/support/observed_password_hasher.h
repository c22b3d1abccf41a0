#pragma once

#include "security/crypto.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace sonovela::server::testing {

// Argon2id at the cheapest cost that counts its calls and, while its gate is closed, holds every
// call at the gate: a test sees what the server does while passwords are being checked.
class ObservedPasswordHasher final : public crypto::PasswordHasher {
public:
    QString hash(const QString &password) const override;
    bool verify(const QString &encodedHash, const QString &password) const override;

    void closeGate();
    void openGate();
    // True once `count` calls wait at the gate; false when that does not happen within `timeout`.
    bool waitUntilHeld(int count, std::chrono::milliseconds timeout) const;
    int heldCalls() const;
    int verifyCalls() const;

    // A held call gives up after this long, so a server that waits for it cannot hang a test; shorter
    // than the test client's read time-out, so a request stuck behind it still gets its answer.
    static constexpr std::chrono::seconds gateTimeout{4};

private:
    void passGate() const;

    crypto::Argon2idHasher m_argon2{crypto::PasswordHashCost::minimal()};
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    bool m_gateClosed = false;
    mutable int m_held = 0;
    mutable int m_verifyCalls = 0;
};

} // namespace sonovela::server::testing
