#pragma once

#include "security/crypto.h"

#include <QString>

#include <chrono>
#include <functional>

namespace sonovela::server {

class Clock;

// Passwords and key given to the seed accounts and collective at the first start.
struct SeedSettings {
    QString listenerPassword;
    QString djPassword;
    QString collectiveKey;
};

struct ServerConfig {
    QString dataDir;
    // Where drive-folder links resolve; empty means "<dataDir>/drive".
    QString driveRoot;
    quint16 port = 0; // 0: any free port
    std::chrono::seconds accessTokenLifetime{std::chrono::minutes(15)};
    SeedSettings seed;
    crypto::PasswordHashCost passwordHashCost = crypto::PasswordHashCost::interactive();
    // None: Argon2id at passwordHashCost.
    const crypto::PasswordHasher *passwordHasher = nullptr;
    // None: the system clock.
    const Clock *clock = nullptr;
    // The time that connections' deadlines follow; none: the steady clock.
    std::function<std::chrono::steady_clock::time_point()> connectionTime;

    QString effectiveDriveRoot() const { return driveRoot.isEmpty() ? dataDir + QStringLiteral("/drive") : driveRoot; }
};

} // namespace sonovela::server
