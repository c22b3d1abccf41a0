#include "security/bounded_password_hasher.h"

#include <QTest>

#include <condition_variable>
#include <future>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;
using namespace sonovela::server::crypto;

namespace {

constexpr auto heldWithin = std::chrono::seconds(10);

// Holds every call at a gate until the test lets one through, and records how many were held at once.
// The password "boom" makes hash() throw once let through.
class GatedHasher final : public PasswordHasher {
public:
    QString hash(const QString &password) const override
    {
        passGate();
        if (password == u"boom"_s)
            throw std::runtime_error("hashing failed");
        return u"hash:"_s + password;
    }

    bool verify(const QString &encodedHash, const QString &password) const override
    {
        passGate();
        return encodedHash == u"hash:"_s + password;
    }

    // True once at least `count` calls wait at the gate.
    bool waitUntilHeld(int count) const
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, heldWithin, [&] { return m_held >= count; });
    }

    void letOneThrough()
    {
        const std::lock_guard lock(m_mutex);
        ++m_passes;
        m_changed.notify_all();
    }

    int mostHeldAtOnce() const
    {
        const std::lock_guard lock(m_mutex);
        return m_mostHeld;
    }

private:
    void passGate() const
    {
        std::unique_lock lock(m_mutex);
        m_mostHeld = std::max(m_mostHeld, ++m_held);
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_passes > 0; });
        --m_passes;
        --m_held;
    }

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    mutable int m_held = 0;
    mutable int m_mostHeld = 0;
    mutable int m_passes = 0;
};

} // namespace

class TestServerPasswordHashing : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void noMoreCallsRunAtOnceThanItHasSlots_data()
    {
        QTest::addColumn<int>("slots");
        QTest::addColumn<int>("callers");

        QTest::newRow("one slot") << 1 << 6;
        QTest::newRow("two slots, as on a two-core machine") << 2 << 8;
        QTest::newRow("more slots than callers") << 16 << 4;
    }

    void noMoreCallsRunAtOnceThanItHasSlots()
    {
        QFETCH(int, slots);
        QFETCH(int, callers);

        GatedHasher inner;
        const BoundedPasswordHasher bounded(inner, slots, callers);
        std::vector<std::future<bool>> results;
        for (int caller = 0; caller < callers; ++caller) {
            results.push_back(std::async(std::launch::async, [&bounded, caller] {
                return bounded.verify(u"hash:%1"_s.arg(caller), QString::number(caller));
            }));
        }
        // Each step waits until every slot that can be busy is (unbounded, all callers pile up at the
        // gate), then lets one call finish.
        for (int remaining = callers; remaining > 0; --remaining) {
            QVERIFY2(inner.waitUntilHeld(std::min(slots, remaining)), "a free slot was not taken");
            inner.letOneThrough();
        }
        for (std::future<bool> &result : results)
            QVERIFY(result.get());
        QCOMPARE(inner.mostHeldAtOnce(), std::min(slots, callers));
    }

    void aCallThatThrowsGivesItsSlotBack()
    {
        GatedHasher inner;
        const BoundedPasswordHasher bounded(inner, 1, 1);
        inner.letOneThrough();
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, bounded.hash(u"boom"_s));
        std::future<QString> next = std::async(std::launch::async, [&bounded] { return bounded.hash(u"otra"_s); });
        QVERIFY2(inner.waitUntilHeld(1), "the slot was never given back");
        inner.letOneThrough();
        QCOMPARE(next.get(), u"hash:otra"_s);
    }
};

QTEST_GUILESS_MAIN(TestServerPasswordHashing)
#include "test_server_password_hashing.moc"
