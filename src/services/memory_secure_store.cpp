#include "services/memory_secure_store.h"

namespace sonovela {

QCoro::Task<std::optional<QString>> MemorySecureStore::readNow(QString key)
{
    co_return value(key);
}

QCoro::Task<void> MemorySecureStore::writeNow(QString key, QString value)
{
    m_values.insert(key, value);
    co_return;
}

QCoro::Task<bool> MemorySecureStore::removeNow(QString key)
{
    m_values.remove(key);
    co_return true;
}

std::optional<QString> MemorySecureStore::value(const QString &key) const
{
    if (auto found = m_values.constFind(key); found != m_values.constEnd())
        return *found;
    return std::nullopt;
}

} // namespace sonovela
