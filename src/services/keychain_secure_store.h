#pragma once

#include "services/memory_secure_store.h"

namespace sonovela {

// The platform keyring (Secret Service on Linux) through QtKeychain, never its plaintext
// fallback. If the keyring is missing, locked or refuses, values live in memory for the
// rest of the run and one warning goes to stderr; nothing stored is ever deleted for it.
class KeychainSecureStore final : public SecureStore {
public:
    explicit KeychainSecureStore(QString serviceName);

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;

    bool isUsingMemoryFallback() const { return m_useMemory; }

private:
    void fallBackToMemory(const QString &reason);

    QString m_serviceName;
    bool m_useMemory = false;
    MemorySecureStore m_memory;
};

} // namespace sonovela
