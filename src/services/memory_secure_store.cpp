#include "services/memory_secure_store.h"

namespace sonovela {

QCoro::Task<std::optional<QString>> MemorySecureStore::read(QString key)
{
    co_return value(key);
}

QCoro::Task<void> MemorySecureStore::write(QString key, QString value)
{
    m_values.insert(key, value);
    co_return;
}

QCoro::Task<void> MemorySecureStore::remove(QString key)
{
    m_values.remove(key);
    co_return;
}

std::optional<QString> MemorySecureStore::value(const QString &key) const
{
    if (auto found = m_values.constFind(key); found != m_values.constEnd())
        return *found;
    return std::nullopt;
}

} // namespace sonovela
