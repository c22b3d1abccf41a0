#include "core/core_providers.h"
#include "manual_scheduler.h"
#include "services/desktop/desktop_window.h"
#include "services/desktop/picture_motion.h"
#include "widgets/gradient_animation.h"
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
    std::unique_ptr<GradientAnimation> backdrop;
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
        container->read(desktopWindowProvider).setActive(true);
        backdrop = std::make_unique<GradientAnimation>();
        backdrop->attach(*container);
        pulse = std::make_unique<HaloPulse>();
        pulse->setClock(backdrop.get());
    }

    void cleanup()
    {
        pulse.reset();
        backdrop.reset();
        container.reset();
    }

    // The DJ profile's halo by default; the full player's glow spreads to 10 and brightens to 0.8.
    void pulsesUpInTwoSecondsAndBackInTwo_data()
    {
        QTest::addColumn<qreal>("maxSpread");
        QTest::addColumn<qreal>("opacityRise");
        QTest::addColumn<int>("elapsedMs");
        QTest::addColumn<qreal>("spread");
        QTest::addColumn<int>("opacityIn255");
        QTest::newRow("start") << 8.0 << 0.3 << 0 << 0.0 << 102;
        QTest::newRow("half way up") << 8.0 << 0.3 << 1000 << 4.0 << 140;
        QTest::newRow("top") << 8.0 << 0.3 << 2000 << 8.0 << 179;
        QTest::newRow("half way down") << 8.0 << 0.3 << 3000 << 4.0 << 140;
        QTest::newRow("back at the start") << 8.0 << 0.3 << 4000 << 0.0 << 102;
        QTest::newRow("next cycle") << 8.0 << 0.3 << 6000 << 8.0 << 179;
        QTest::newRow("player glow, start") << 10.0 << 0.4 << 0 << 0.0 << 102;
        QTest::newRow("player glow, half way up") << 10.0 << 0.4 << 1000 << 5.0 << 153;
        QTest::newRow("player glow, top") << 10.0 << 0.4 << 2000 << 10.0 << 204;
        QTest::newRow("player glow, an eighth up") << 10.0 << 0.4 << 250 << 1.25 << 115;
    }

    void pulsesUpInTwoSecondsAndBackInTwo()
    {
        QFETCH(qreal, maxSpread);
        QFETCH(qreal, opacityRise);
        QFETCH(int, elapsedMs);
        QFETCH(qreal, spread);
        QFETCH(int, opacityIn255);
        pulse->setMaxSpread(maxSpread);
        pulse->setOpacityRise(opacityRise);
        pulse->setActive(true);
        backdrop->setRunning(true);
        scheduler->advance(std::chrono::milliseconds(elapsedMs));
        QCOMPARE(pulse->spread(), spread);
        QCOMPARE(qRound(pulse->glowOpacity() * 255), opacityIn255);
        QCOMPARE(pulse->glowOpacity() * 255, qreal(opacityIn255));
    }

    void movesOnTheBackdropsStepsNotAtTheDisplaysRate()
    {
        pulse->setActive(true);
        backdrop->setRunning(true);
        QSignalSpy moved(pulse.get(), &HaloPulse::pulseChanged);
        QSignalSpy backdropMoved(backdrop.get(), &GradientAnimation::endpointsChanged);
        scheduler->advance(1s);
        QCOMPARE(moved.size(), int(std::chrono::milliseconds(1s) / StepClock::stepInterval));
        // One timer for both: each step of the halo is a step of the backdrop, so they share frames.
        QCOMPARE(backdropMoved.size(), moved.size());
        QCOMPARE(scheduler->pendingCount(), 1);
    }

    void withoutAVipThereIsNothingToDrawAndNothingToRedraw()
    {
        backdrop->setRunning(true);
        QSignalSpy moved(pulse.get(), &HaloPulse::pulseChanged);
        scheduler->advance(1s);
        QCOMPARE(moved.size(), 0);
        QCOMPARE(pulse->spread(), 0.0);
        QCOMPARE(pulse->glowOpacity(), 0.0);
    }

    void hiddenPulseStopsAndResumesWhereItWas()
    {
        pulse->setActive(true);
        backdrop->setRunning(true);
        scheduler->advance(500ms);
        backdrop->setRunning(false);
        QCOMPARE(scheduler->pendingCount(), 0);
        scheduler->advance(60s);
        backdrop->setRunning(true);
        scheduler->advance(500ms);
        QCOMPARE(pulse->spread(), 4.0);
    }

    void reducedMotionStillsTheHaloAtItsFirstPicture()
    {
        pulse->setActive(true);
        backdrop->setRunning(true);
        scheduler->advance(1500ms);
        QSignalSpy moved(pulse.get(), &HaloPulse::pulseChanged);
        container->read(pictureMotionProvider).setAnimationsAllowed(false);
        QCOMPARE(moved.size(), 1);
        QCOMPARE(pulse->spread(), 0.0);
        QCOMPARE(qRound(pulse->glowOpacity() * 255), 102);
        scheduler->advance(10s);
        QCOMPARE(moved.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestHaloPulse)
#include "test_halo_pulse.moc"
