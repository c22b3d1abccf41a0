#include "core/core_providers.h"
#include "manual_scheduler.h"
#include "widgets/halo_pulse.h"

#include <QSignalSpy>
#include <QTest>

using namespace sonovela;
using namespace sonovela::testing;
using namespace std::chrono_literals;

class TestHaloPulse : public QObject {
    Q_OBJECT

    std::unique_ptr<Container> container;
    ManualScheduler *scheduler = nullptr;
    std::unique_ptr<HaloPulse> pulse;

private Q_SLOTS:
    void init()
    {
        container = std::make_unique<Container>();
        container->overrideWith(schedulerProvider, [this](Container &) {
            auto manual = std::make_unique<ManualScheduler>();
            scheduler = manual.get();
            return manual;
        });
        pulse = std::make_unique<HaloPulse>();
        pulse->attach(*container);
    }

    void cleanup()
    {
        pulse.reset();
        container.reset();
    }

    void pulsesUpInTwoSecondsAndBackInTwo_data()
    {
        QTest::addColumn<int>("elapsedMs");
        QTest::addColumn<qreal>("spread");
        QTest::addColumn<int>("opacityIn255");
        QTest::newRow("start") << 0 << 0.0 << 102;
        QTest::newRow("half way up") << 1000 << 4.0 << 140;
        QTest::newRow("top") << 2000 << 8.0 << 179;
        QTest::newRow("half way down") << 3000 << 4.0 << 140;
        QTest::newRow("back at the start") << 4000 << 0.0 << 102;
        QTest::newRow("next cycle") << 6000 << 8.0 << 179;
    }

    void pulsesUpInTwoSecondsAndBackInTwo()
    {
        QFETCH(int, elapsedMs);
        QFETCH(qreal, spread);
        QFETCH(int, opacityIn255);
        pulse->setActive(true);
        pulse->setRunning(true);
        scheduler->advance(std::chrono::milliseconds(elapsedMs));
        QCOMPARE(pulse->spread(), spread);
        QCOMPARE(qRound(pulse->glowOpacity() * 255), opacityIn255);
        QCOMPARE(pulse->glowOpacity() * 255, qreal(opacityIn255));
    }

    void movesInSlowStepsNotAtTheDisplaysRate()
    {
        pulse->setActive(true);
        pulse->setRunning(true);
        QSignalSpy moved(pulse.get(), &HaloPulse::pulseChanged);
        scheduler->advance(1s);
        QCOMPARE(moved.size(), 8);
    }

    void withoutAVipThereIsNothingToDrawAndNothingTicks()
    {
        pulse->setRunning(true);
        QCOMPARE(scheduler->pendingCount(), 0);
        QCOMPARE(pulse->spread(), 0.0);
        QCOMPARE(pulse->glowOpacity(), 0.0);
    }

    void hiddenPulseStopsAndResumesWhereItWas()
    {
        pulse->setActive(true);
        pulse->setRunning(true);
        scheduler->advance(500ms);
        pulse->setRunning(false);
        QCOMPARE(scheduler->pendingCount(), 0);
        scheduler->advance(60s);
        pulse->setRunning(true);
        scheduler->advance(500ms);
        QCOMPARE(pulse->spread(), 4.0);
    }
};

QTEST_GUILESS_MAIN(TestHaloPulse)
#include "test_halo_pulse.moc"
