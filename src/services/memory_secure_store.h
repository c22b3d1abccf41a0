#pragma once

#include "services/secure_store.h"

#include <QHash>

namespace sonovela {

// Values kept in memory for this run only: the fallback when no keyring answers, and tests' store.
class MemorySecureStore final : public SecureStore {
public:
    // Synchronous access for code that already holds the values.
    std::optional<QString> value(const QString &key) const;
    void setValue(const QString &key, const QString &value) { m_values.insert(key, value); }

private:
    QCoro::Task<std::optional<QString>> readNow(QString key) override;
    QCoro::Task<void> writeNow(QString key, QString value) override;
    QCoro::Task<bool> removeNow(QString key) override;

    QHash<QString, QString> m_values;
};

} // namespace sonovela
