#pragma once

#include "services/memory_secure_store.h"

#include <QSet>

namespace sonovela {

// The platform keyring (Secret Service on Linux) through QtKeychain, never its plaintext
// fallback. If the keyring is missing, locked or refuses, values live in memory for the
// rest of the run and one warning goes to stderr; nothing stored is ever deleted for it.
// A delete still goes to the keyring when it holds the value, even after that fallback, and
// overwrites the value with the empty text first; remove() says when the keyring refused that.
class KeychainSecureStore final : public SecureStore {
public:
    explicit KeychainSecureStore(QString serviceName);

    bool isUsingMemoryFallback() const { return m_useMemory; }

private:
    QCoro::Task<std::optional<QString>> readNow(QString key) override;
    QCoro::Task<void> writeNow(QString key, QString value) override;
    QCoro::Task<bool> removeNow(QString key) override;
    // The keyring's refusal; none when it stored the value.
    QCoro::Task<std::optional<QString>> writeToKeyring(QString key, QString value);
    void fallBackToMemory(const QString &reason);

    QString m_serviceName;
    bool m_useMemory = false;
    // The keys whose values the keyring holds, as far as this run has seen.
    QSet<QString> m_inKeyring;
    MemorySecureStore m_memory;
};

} // namespace sonovela
