#pragma once

#include "services/secure_store.h"

#include <QHash>

namespace sonovela {

// Values kept in memory for this run only: the fallback when no keyring answers, and tests' store.
class MemorySecureStore final : public SecureStore {
public:
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;

    // Synchronous access for code that already holds the values.
    std::optional<QString> value(const QString &key) const;
    void setValue(const QString &key, const QString &value) { m_values.insert(key, value); }

private:
    QHash<QString, QString> m_values;
};

} // namespace sonovela
