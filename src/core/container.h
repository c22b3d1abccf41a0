#pragma once

#include "core/app_error.h"
#include "core/async_value.h"
#include "core/state_notifier.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <concepts>
#include <functional>
#include <map>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace sonovela {

class Container;
class QueryContext;

// A long-lived entry (a service or a state holder): created on first read, kept for the
// container's whole life. Declare as an `inline const` constant; its address is its identity.
template<typename T>
struct Provider {
    const char *name;
    std::function<std::unique_ptr<T>(Container &)> create;
};

// A cached query without a parameter.
template<typename T>
struct QueryProvider {
    using Value = T;
    const char *name;
    std::function<QCoro::Task<T>(QueryContext)> build;
};

// The text that names one key of a keyed query: entries are told apart by it. Other key types
// add an overload beside their type (found by argument-dependent lookup).
inline QString queryKeyText(const QString &key)
{
    return key;
}
template<std::integral Key>
QString queryKeyText(Key key)
{
    if constexpr (std::is_signed_v<Key>)
        return QString::number(static_cast<qlonglong>(key));
    else
        return QString::number(static_cast<qulonglong>(key));
}
template<typename Key>
requires std::is_enum_v<Key> QString queryKeyText(Key key)
{
    return queryKeyText(static_cast<std::underlying_type_t<Key>>(key));
}

// A key type must name each of its values with a distinct text; any other type would put every
// key into one shared entry, so it does not compile.
template<typename Key>
concept QueryKeyType = std::copy_constructible<Key> && requires(const Key &key)
{
    {
        queryKeyText(key)
        } -> std::same_as<QString>;
};

// A cached query keyed by a parameter; each key is an independent entry.
template<typename T, QueryKeyType Arg>
struct FamilyProvider {
    using Value = T;
    const char *name;
    std::function<QCoro::Task<T>(QueryContext, Arg)> build;
};

namespace detail {

struct QueryKey {
    const void *provider;
    QString argument;
    bool operator<(const QueryKey &other) const
    {
        return provider != other.provider ? std::less<const void *>()(provider, other.provider) : argument < other.argument;
    }
};

// What a query build watched: dropped when the query rebuilds or goes away.
struct Dependency {
    QMetaObject::Connection connection;
    std::shared_ptr<void> subscription;
};

class QueryEntryBase : public QObject {
    Q_OBJECT
public:
    QueryEntryBase(Container *container, QueryKey key);
    ~QueryEntryBase() override;

    void addSubscriber() { ++m_subscribers; }
    void removeSubscriber();
    // Starts a new build; the result of any running build will be dropped.
    virtual void rebuild() = 0;
    void dispose();
    void detachFromContainer() { m_container = nullptr; }

    int generation() const { return m_generation; }
    bool isCurrent(int generation) const { return !m_disposed && generation == m_generation; }
    Container *container() const { return m_container; }
    void addDependency(int generation, Dependency dependency);

Q_SIGNALS:
    void changed();

protected:
    int startGeneration();
    void releasePreviousDependencies() { m_previousDependencies.clear(); }

private:
    static void disconnectAll(std::vector<Dependency> &dependencies);

    Container *m_container;
    QueryKey m_key;
    int m_subscribers = 0;
    int m_generation = 0;
    bool m_disposed = false;
    std::vector<Dependency> m_dependencies;
    // Kept until the new build ends, so a rebuild does not dispose what it watches again.
    std::vector<Dependency> m_previousDependencies;
};

template<typename T>
class QueryEntry final : public QueryEntryBase {
public:
    using Build = std::function<QCoro::Task<T>(QueryContext)>;

    QueryEntry(Container *container, QueryKey key, Build build)
        : QueryEntryBase(container, std::move(key)), m_build(std::move(build))
    {
    }

    const AsyncValue<T> &value() const { return m_value; }

    void rebuild() override;

private:
    static QCoro::Task<void> run(std::weak_ptr<QueryEntry> weakSelf, int generation);

    void publish(AsyncValue<T> value)
    {
        m_value = std::move(value);
        Q_EMIT changed();
    }

    Build m_build;
    AsyncValue<T> m_value = AsyncValue<T>::loading();
    std::weak_ptr<QueryEntry> m_self;

    friend class sonovela::Container;
};

} // namespace detail

// RAII handle on a cached query: keeps the entry alive; the last one to go disposes it.
template<typename T>
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::shared_ptr<detail::QueryEntry<T>> entry) : m_entry(std::move(entry)) { m_entry->addSubscriber(); }
    Subscription(const Subscription &) = delete;
    Subscription &operator=(const Subscription &) = delete;
    Subscription(Subscription &&other) noexcept : m_entry(std::move(other.m_entry)) {}
    Subscription &operator=(Subscription &&other) noexcept
    {
        if (this != &other) {
            release();
            m_entry = std::move(other.m_entry);
        }
        return *this;
    }
    ~Subscription() { release(); }

    bool isActive() const { return m_entry != nullptr; }
    const AsyncValue<T> &value() const { return m_entry->value(); }
    // Emits changed() whenever value() changes.
    const detail::QueryEntryBase *notifier() const { return m_entry.get(); }
    // Builds the entry again, as invalidating it does: for a retry after a failure.
    void refetch() const { m_entry->rebuild(); }

    // Calls `onChange` in `context` whenever value() changes.
    template<typename F>
    QMetaObject::Connection connect(const QObject *context, F onChange) const
    {
        return QObject::connect(m_entry.get(), &detail::QueryEntryBase::changed, context, std::move(onChange));
    }

private:
    void release()
    {
        if (auto entry = std::move(m_entry))
            entry->removeSubscriber();
    }

    std::shared_ptr<detail::QueryEntry<T>> m_entry;
};

template<typename N>
concept StateHolder = std::derived_from<N, StateNotifierBase> && requires(const N &n)
{
    n.state();
};

// The application-wide registry of named, lazily created entries.
class Container {
public:
    Container() = default;
    Container(const Container &) = delete;
    Container &operator=(const Container &) = delete;
    ~Container();

    template<typename T>
    T &read(const Provider<T> &provider)
    {
        if (auto found = m_services.find(&provider); found != m_services.end())
            return *static_cast<T *>(found->second.get());
        std::shared_ptr<T> created;
        if (auto replacement = m_overrides.find(&provider); replacement != m_overrides.end())
            created = std::static_pointer_cast<T>(replacement->second(*this));
        else
            created = std::shared_ptr<T>(provider.create(*this));
        T &instance = *created;
        m_services.emplace(&provider, created);
        m_creationOrder.push_back(std::move(created));
        return instance;
    }

    // Replaces what a long-lived entry creates; only before its first read.
    template<typename T>
    void overrideWith(const Provider<T> &provider, std::type_identity_t<std::function<std::unique_ptr<T>(Container &)>> create)
    {
        Q_ASSERT(!m_services.contains(&provider));
        m_overrides[&provider] = [create = std::move(create)](Container &container) -> std::shared_ptr<void> {
            return std::shared_ptr<T>(create(container));
        };
    }

    template<typename T>
    Subscription<T> subscribe(const QueryProvider<T> &provider)
    {
        return Subscription<T>(entryFor<T>({&provider, {}}, provider.build));
    }

    template<typename T, typename Arg>
    Subscription<T> subscribe(const FamilyProvider<T, Arg> &provider, const Arg &argument)
    {
        auto build = [build = provider.build, argument](auto context) { return build(std::move(context), argument); };
        return Subscription<T>(entryFor<T>({&provider, keyText(argument)}, std::move(build)));
    }

    // Rebuilds the entry if someone watches it; an absent entry is fetched on its next watch anyway.
    template<typename T>
    void invalidate(const QueryProvider<T> &provider)
    {
        invalidateKey({&provider, {}});
    }
    template<typename T, typename Arg>
    void invalidate(const FamilyProvider<T, Arg> &provider, const Arg &argument)
    {
        invalidateKey({&provider, keyText(argument)});
    }
    // Every key of a family.
    template<typename T, typename Arg>
    void invalidate(const FamilyProvider<T, Arg> &provider)
    {
        invalidateFamily(&provider);
    }

    bool isAlive(const void *provider) const;

private:
    friend class detail::QueryEntryBase;

    template<QueryKeyType Arg>
    static QString keyText(const Arg &argument)
    {
        return queryKeyText(argument);
    }

    template<typename T>
    std::shared_ptr<detail::QueryEntry<T>> entryFor(const detail::QueryKey &key, typename detail::QueryEntry<T>::Build build)
    {
        if (auto found = m_queries.find(key); found != m_queries.end())
            return std::static_pointer_cast<detail::QueryEntry<T>>(found->second);
        auto entry = std::make_shared<detail::QueryEntry<T>>(this, key, std::move(build));
        entry->m_self = entry;
        m_queries.emplace(key, entry);
        entry->rebuild();
        return entry;
    }

    void invalidateKey(const detail::QueryKey &key);
    void invalidateFamily(const void *provider);
    void forget(const detail::QueryKey &key);

    std::unordered_map<const void *, std::shared_ptr<void>> m_services;
    std::vector<std::shared_ptr<void>> m_creationOrder;
    std::unordered_map<const void *, std::function<std::shared_ptr<void>(Container &)>> m_overrides;
    std::map<detail::QueryKey, std::shared_ptr<detail::QueryEntryBase>> m_queries;
};

// What a query build gets: reads services and watches other entries for this build.
class QueryContext {
public:
    QueryContext(Container *container, std::weak_ptr<detail::QueryEntryBase> entry, int generation)
        : m_container(container), m_entry(std::move(entry)), m_generation(generation)
    {
    }

    template<typename T>
    T &read(const Provider<T> &provider)
    {
        return m_container->read(provider);
    }

    // The state of a state holder; a later change rebuilds this query.
    template<StateHolder N>
    typename N::State watch(const Provider<N> &provider)
    {
        N &notifier = m_container->read(provider);
        if (auto entry = currentEntry()) {
            const std::weak_ptr<detail::QueryEntryBase> weak = entry;
            const int generation = m_generation;
            auto connection = QObject::connect(&notifier, &StateNotifierBase::stateChanged, entry.get(),
                                               [weak, generation] { rebuildIfCurrent(weak, generation); });
            entry->addDependency(generation, {connection, nullptr});
        }
        return notifier.state();
    }

    // The value of another query, kept alive by this one; a later change rebuilds this query.
    template<typename T>
    AsyncValue<T> watch(const QueryProvider<T> &provider)
    {
        return keep(m_container->subscribe(provider));
    }
    template<typename T, typename Arg>
    AsyncValue<T> watch(const FamilyProvider<T, Arg> &provider, const Arg &argument)
    {
        return keep(m_container->subscribe(provider, argument));
    }

private:
    std::shared_ptr<detail::QueryEntryBase> currentEntry() const
    {
        auto entry = m_entry.lock();
        return entry && entry->isCurrent(m_generation) ? entry : nullptr;
    }

    static void rebuildIfCurrent(const std::weak_ptr<detail::QueryEntryBase> &weak, int generation)
    {
        if (auto entry = weak.lock(); entry && entry->isCurrent(generation))
            entry->rebuild();
    }

    template<typename T>
    AsyncValue<T> keep(Subscription<T> subscription)
    {
        AsyncValue<T> value = subscription.value();
        if (auto entry = currentEntry()) {
            const std::weak_ptr<detail::QueryEntryBase> weak = entry;
            const int generation = m_generation;
            auto connection = QObject::connect(subscription.notifier(), &detail::QueryEntryBase::changed, entry.get(),
                                               [weak, generation] { rebuildIfCurrent(weak, generation); });
            entry->addDependency(generation, {connection, std::make_shared<Subscription<T>>(std::move(subscription))});
        }
        return value;
    }

    Container *m_container;
    std::weak_ptr<detail::QueryEntryBase> m_entry;
    int m_generation;
};

namespace detail {

template<typename T>
void QueryEntry<T>::rebuild()
{
    const int generation = startGeneration();
    publish(AsyncValue<T>::loading(m_value.value()));
    run(m_self, generation);
}

template<typename T>
QCoro::Task<void> QueryEntry<T>::run(std::weak_ptr<QueryEntry> weakSelf, int generation)
{
    QCoro::Task<T> build;
    {
        auto self = weakSelf.lock();
        build = self->m_build(QueryContext(self->container(), weakSelf, generation));
    }
    std::optional<T> result;
    QString errorText;
    try {
        result.emplace(co_await build);
    } catch (...) {
        errorText = describeException(std::current_exception());
    }
    auto self = weakSelf.lock();
    if (!self || !self->isCurrent(generation))
        co_return; // a newer build or disposal superseded this one
    self->releasePreviousDependencies();
    if (result)
        self->publish(AsyncValue<T>::data(std::move(*result)));
    else
        self->publish(AsyncValue<T>::error(errorText, self->m_value.value()));
}

} // namespace detail

} // namespace sonovela
