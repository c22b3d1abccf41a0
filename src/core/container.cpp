#include "core/container.h"

#include <algorithm>
#include <ranges>

namespace sonovela {

namespace detail {

QueryEntryBase::QueryEntryBase(Container *container, QueryKey key) : m_container(container), m_key(std::move(key)) {}

QueryEntryBase::~QueryEntryBase()
{
    disconnectAll(m_dependencies);
    disconnectAll(m_previousDependencies);
}

void QueryEntryBase::removeSubscriber()
{
    if (--m_subscribers > 0)
        return;
    dispose();
}

void QueryEntryBase::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    ++m_generation;
    // Release what this entry watched only after it left the container: the release may
    // dispose further entries, which edits the container's map.
    auto dependencies = std::move(m_dependencies);
    auto previous = std::move(m_previousDependencies);
    disconnectAll(dependencies);
    disconnectAll(previous);
    if (m_container)
        m_container->forget(m_key);
}

int QueryEntryBase::startGeneration()
{
    disconnectAll(m_dependencies);
    // Only the newest superseded set is kept; older ones are already unused.
    m_previousDependencies = std::move(m_dependencies);
    m_dependencies.clear();
    return ++m_generation;
}

void QueryEntryBase::addDependency(int generation, Dependency dependency)
{
    if (!isCurrent(generation)) {
        QObject::disconnect(dependency.connection);
        return;
    }
    m_dependencies.push_back(std::move(dependency));
}

void QueryEntryBase::disconnectAll(std::vector<Dependency> &dependencies)
{
    for (const auto &dependency : dependencies)
        QObject::disconnect(dependency.connection);
}

} // namespace detail

Container::~Container()
{
    // Queries first (they watch services), then services in reverse order of creation.
    auto queries = std::move(m_queries);
    for (auto &[key, entry] : queries)
        entry->detachFromContainer();
    queries.clear();
    m_services.clear();
    while (!m_creationOrder.empty())
        m_creationOrder.pop_back();
}

bool Container::isAlive(const void *provider) const
{
    return std::ranges::any_of(m_queries, [provider](const auto &item) { return item.first.provider == provider; });
}

void Container::invalidateKey(const detail::QueryKey &key)
{
    if (auto found = m_queries.find(key); found != m_queries.end()) {
        auto entry = found->second; // the rebuild may outlive a map change
        entry->rebuild();
    }
}

void Container::invalidateFamily(const void *provider)
{
    std::vector<std::shared_ptr<detail::QueryEntryBase>> matching;
    for (const auto &[key, entry] : m_queries) {
        if (key.provider == provider)
            matching.push_back(entry);
    }
    for (const auto &entry : matching)
        entry->rebuild();
}

void Container::forget(const detail::QueryKey &key)
{
    auto found = m_queries.find(key);
    if (found == m_queries.end())
        return;
    auto keepAlive = std::move(found->second); // the caller still runs inside this entry
    m_queries.erase(found);
}

} // namespace sonovela
