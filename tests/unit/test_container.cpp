#include "core/container.h"
#include "core/core_providers.h"
#include "manual_scheduler.h"

#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <QVariantMap>

#include <stdexcept>

using namespace sonovela;
using namespace sonovela::testing;
using namespace std::chrono_literals;

namespace {

class Counter : public StateNotifier<int> {
public:
    Counter() : StateNotifier(0) {}
    void set(int value) { setState(value); }
};

const Provider<Counter> counterProvider{"counterProvider", [](Container &) { return std::make_unique<Counter>(); }};

// Each build is counted and takes `delays[n]` ms of virtual time, so tests can make builds overlap.
struct BuildLog {
    int builds = 0;
    QList<int> delays;
    bool fail = false;
};
BuildLog buildLog;

Milliseconds nextDelay()
{
    const int index = buildLog.builds++;
    return Milliseconds(index < buildLog.delays.size() ? buildLog.delays[index] : 0);
}

const QueryProvider<QString> doubledProvider{"doubledProvider", [](QueryContext context) -> QCoro::Task<QString> {
                                                 const int value = context.watch(counterProvider);
                                                 const Milliseconds delay = nextDelay();
                                                 co_await context.read(schedulerProvider).sleep(delay);
                                                 if (buildLog.fail)
                                                     throw std::runtime_error("build failed");
                                                 co_return QString::number(value * 2) + QLatin1Char('#')
                                                     + QString::number(buildLog.builds);
                                             }};

const FamilyProvider<QString, int> labelProvider{"labelProvider", [](QueryContext, int id) -> QCoro::Task<QString> {
                                                     ++buildLog.builds;
                                                     co_return QStringLiteral("label-%1-%2").arg(id).arg(buildLog.builds);
                                                 }};

// A key of two numbers, named by both.
struct PageKey {
    int djId;
    int page;
};
QString queryKeyText(const PageKey &key)
{
    return QStringLiteral("%1/%2").arg(key.djId).arg(key.page);
}
// The same key without a text.
struct UnnamedKey {
    int djId;
    int page;
};

template<typename Key>
concept DeclaresAFamily = requires
{
    typename FamilyProvider<QString, Key>;
};

static_assert(QueryKeyType<qint64> && QueryKeyType<int> && QueryKeyType<QString> && QueryKeyType<PageKey>);
static_assert(!QueryKeyType<UnnamedKey> && !QueryKeyType<QUrl> && !QueryKeyType<QVariantMap> && !QueryKeyType<double>);
static_assert(DeclaresAFamily<qint64> && DeclaresAFamily<PageKey>);
static_assert(!DeclaresAFamily<UnnamedKey> && !DeclaresAFamily<QUrl> && !DeclaresAFamily<QVariantMap>);

const FamilyProvider<QString, PageKey> pageProvider{
    "pageProvider", [](QueryContext, PageKey key) -> QCoro::Task<QString> {
        ++buildLog.builds;
        co_return QStringLiteral("page-%1-%2-%3").arg(key.djId).arg(key.page).arg(buildLog.builds);
    }};

// Watches another query: it keeps that one alive and rebuilds when it changes.
const QueryProvider<QString> summaryProvider{"summaryProvider", [](QueryContext context) -> QCoro::Task<QString> {
                                                 const AsyncValue<QString> doubled = context.watch(doubledProvider);
                                                 co_return doubled.hasData() ? QStringLiteral("summary of ") + *doubled.value()
                                                                             : QStringLiteral("waiting");
                                             }};

} // namespace

class TestContainer : public QObject {
    Q_OBJECT

    std::unique_ptr<Container> container;
    ManualScheduler *scheduler = nullptr;

private Q_SLOTS:
    void init()
    {
        buildLog = {};
        container = std::make_unique<Container>();
        container->overrideWith(schedulerProvider, [this](Container &) {
            auto manual = std::make_unique<ManualScheduler>();
            scheduler = manual.get();
            return manual;
        });
        container->read(schedulerProvider);
    }

    void cleanup() { container.reset(); }

    void longLivedEntriesAreCreatedOnceAndCanBeOverridden()
    {
        Counter &first = container->read(counterProvider);
        QCOMPARE(&container->read(counterProvider), &first);
        QVERIFY(dynamic_cast<ManualScheduler *>(&container->read(schedulerProvider)));
    }

    void firstBuildLoadsThenPublishesData()
    {
        buildLog.delays = {50};
        auto subscription = container->subscribe(doubledProvider);
        QVERIFY(subscription.value().isLoading());
        QVERIFY(!subscription.value().value());
        scheduler->advance(50ms);
        QVERIFY(subscription.value().hasData());
        QCOMPARE(*subscription.value().value(), QStringLiteral("0#1"));
    }

    void watchedStateChangeRebuildsAndKeepsPreviousDataWhileLoading()
    {
        buildLog.delays = {0, 30};
        auto subscription = container->subscribe(doubledProvider);
        QCOMPARE(*subscription.value().value(), QStringLiteral("0#1"));

        container->read(counterProvider).set(21);
        QVERIFY(subscription.value().isLoading());
        QCOMPARE(*subscription.value().value(), QStringLiteral("0#1"));
        scheduler->advance(30ms);
        QCOMPARE(*subscription.value().value(), QStringLiteral("42#2"));

        container->read(counterProvider).set(21); // no change, no rebuild
        QCOMPARE(buildLog.builds, 2);
    }

    void staleResultOfAnInvalidatedBuildIsNeverShown()
    {
        buildLog.delays = {100, 10};
        auto subscription = container->subscribe(doubledProvider);
        QStringList shown;
        QObject context;
        subscription.connect(&context, [&] {
            if (subscription.value().hasData())
                shown << *subscription.value().value();
        });
        container->invalidate(doubledProvider);
        scheduler->advance(10ms);
        QCOMPARE(shown, QStringList{QStringLiteral("0#2")});
        scheduler->advance(100ms); // the first build ends now; its result must be dropped
        QCOMPARE(shown, QStringList{QStringLiteral("0#2")});
        QCOMPARE(*subscription.value().value(), QStringLiteral("0#2"));
    }

    void failedBuildShowsErrorAndKeepsPreviousData()
    {
        auto subscription = container->subscribe(doubledProvider);
        QCOMPARE(*subscription.value().value(), QStringLiteral("0#1"));
        buildLog.fail = true;
        container->invalidate(doubledProvider);
        QVERIFY(subscription.value().hasError());
        QCOMPARE(subscription.value().errorText(), QStringLiteral("build failed"));
        QCOMPARE(*subscription.value().value(), QStringLiteral("0#1"));
    }

    void lastSubscriptionDisposesAndNextOneFetchesAnew()
    {
        {
            auto first = container->subscribe(doubledProvider);
            auto second = container->subscribe(doubledProvider);
            QCOMPARE(buildLog.builds, 1);
        }
        QVERIFY(!container->isAlive(&doubledProvider));
        // A state change after disposal rebuilds nothing.
        container->read(counterProvider).set(5);
        QCOMPARE(buildLog.builds, 1);

        auto again = container->subscribe(doubledProvider);
        QCOMPARE(buildLog.builds, 2);
        QCOMPARE(*again.value().value(), QStringLiteral("10#2"));
    }

    void disposalDuringABuildDropsItsResult()
    {
        buildLog.delays = {40};
        {
            auto subscription = container->subscribe(doubledProvider);
        }
        scheduler->advance(40ms); // must not touch the disposed entry
        QVERIFY(!container->isAlive(&doubledProvider));
        auto fresh = container->subscribe(doubledProvider);
        QCOMPARE(buildLog.builds, 2);
    }

    void invalidatingAnUnwatchedQueryDoesNothing()
    {
        container->invalidate(doubledProvider);
        QCOMPARE(buildLog.builds, 0);
    }

    void keyedQueriesAreIndependent()
    {
        auto one = container->subscribe(labelProvider, 1);
        auto two = container->subscribe(labelProvider, 2);
        auto oneAgain = container->subscribe(labelProvider, 1);
        QCOMPARE(*one.value().value(), QStringLiteral("label-1-1"));
        QCOMPARE(*two.value().value(), QStringLiteral("label-2-2"));
        QCOMPARE(*oneAgain.value().value(), QStringLiteral("label-1-1"));

        container->invalidate(labelProvider, 2);
        QCOMPARE(*one.value().value(), QStringLiteral("label-1-1"));
        QCOMPARE(*two.value().value(), QStringLiteral("label-2-3"));

        container->invalidate(labelProvider); // every key
        QCOMPARE(*one.value().value(), QStringLiteral("label-1-4"));
        QCOMPARE(*two.value().value(), QStringLiteral("label-2-5"));
    }

    void keysOfTheirOwnTypeAreToldApartByTheirText()
    {
        auto first = container->subscribe(pageProvider, PageKey{9, 1});
        auto second = container->subscribe(pageProvider, PageKey{9, 2});
        auto firstAgain = container->subscribe(pageProvider, PageKey{9, 1});
        QCOMPARE(*first.value().value(), QStringLiteral("page-9-1-1"));
        QCOMPARE(*second.value().value(), QStringLiteral("page-9-2-2"));
        QCOMPARE(*firstAgain.value().value(), QStringLiteral("page-9-1-1"));
        QCOMPARE(buildLog.builds, 2);
    }

    void queryWatchingAQueryFollowsItAndKeepsItAlive()
    {
        buildLog.delays = {20, 20};
        auto summary = container->subscribe(summaryProvider);
        QCOMPARE(*summary.value().value(), QStringLiteral("waiting"));
        scheduler->advance(20ms);
        QCOMPARE(*summary.value().value(), QStringLiteral("summary of 0#1"));
        QVERIFY(container->isAlive(&doubledProvider));

        container->read(counterProvider).set(2);
        scheduler->advance(20ms);
        QCOMPARE(*summary.value().value(), QStringLiteral("summary of 4#2"));
        QCOMPARE(buildLog.builds, 2); // rebuilding the summary did not dispose and refetch its source

        summary = {};
        QVERIFY(!container->isAlive(&summaryProvider));
        QVERIFY(!container->isAlive(&doubledProvider));
    }

    void subscriptionsMayOutliveTheContainer()
    {
        auto subscription = container->subscribe(labelProvider, 7);
        container.reset();
        QCOMPARE(*subscription.value().value(), QStringLiteral("label-7-1"));
    }
};

QTEST_GUILESS_MAIN(TestContainer)
#include "test_container.moc"
