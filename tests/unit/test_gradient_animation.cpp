#include "core/core_providers.h"
#include "manual_scheduler.h"
#include "services/desktop/desktop_window.h"
#include "services/desktop/picture_motion.h"
#include "widgets/gradient_animation.h"

#include <QSignalSpy>
#include <QTest>

using namespace sonovela;
using namespace sonovela::testing;
using namespace std::chrono_literals;

class TestGradientAnimation : public QObject {
    Q_OBJECT

    std::unique_ptr<Container> container;
    ManualScheduler *scheduler = nullptr;

private Q_SLOTS:
    void init()
    {
        container = std::make_unique<Container>();
        container->overrideWith(schedulerProvider, [this](Container &) {
            auto manual = std::make_unique<ManualScheduler>();
            scheduler = manual.get();
            return manual;
        });
        container->read(schedulerProvider);
        window().setActive(true);
    }

    DesktopWindow &window() { return container->read(desktopWindowProvider); }
    PictureMotion &motion() { return container->read(pictureMotionProvider); }

    void cleanup() { container.reset(); }

    void runningAnimationFollowsTheCycle()
    {
        GradientAnimation animation;
        animation.attach(*container);
        animation.setRunning(true);
        scheduler->advance(5s);
        QCOMPARE(animation.startPoint(), QPointF(1, 0));
        QCOMPARE(animation.endPoint(), QPointF(0, 1));
    }

    // Hidden under another page, or in a window that is not the active one (also minimised): the
    // clock holds its picture, keeps no timer, and goes on from there.
    void heldAnimationDoesNotTickAndResumesWhereItStopped_data()
    {
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<bool>("windowInactive");
        QTest::newRow("hidden") << true << false;
        QTest::newRow("window in the background") << false << true;
        QTest::newRow("both") << true << true;
    }

    void heldAnimationDoesNotTickAndResumesWhereItStopped()
    {
        QFETCH(bool, hidden);
        QFETCH(bool, windowInactive);
        GradientAnimation animation;
        animation.attach(*container);
        animation.setRunning(true);
        scheduler->advance(2500ms);
        const QPointF heldStart = animation.startPoint();
        animation.setRunning(!hidden);
        window().setActive(!windowInactive);
        QCOMPARE(scheduler->pendingCount(), 0);

        QSignalSpy moved(&animation, &GradientAnimation::endpointsChanged);
        scheduler->advance(60s);
        QCOMPARE(moved.count(), 0);
        QCOMPARE(animation.startPoint(), heldStart);

        animation.setRunning(true);
        window().setActive(true);
        scheduler->advance(2500ms);
        QCOMPARE(animation.elapsed(), 5000ms);
        QCOMPARE(animation.startPoint(), QPointF(1, 0));
    }

    // The desktop asks for reduced motion: back to the first picture at once, and still there.
    void reducedMotionShowsTheFirstPictureAndStaysStill()
    {
        GradientAnimation animation;
        animation.attach(*container);
        animation.setRunning(true);
        scheduler->advance(7500ms);
        QVERIFY(animation.startPoint() != QPointF(0, 0));

        motion().setAnimationsAllowed(false);
        QCOMPARE(animation.startPoint(), QPointF(0, 0));
        QCOMPARE(animation.endPoint(), QPointF(1, 1));
        QCOMPARE(scheduler->pendingCount(), 0);
        scheduler->advance(60s);
        QCOMPARE(animation.startPoint(), QPointF(0, 0));

        // Allowed again: the cycle starts from its first picture.
        motion().setAnimationsAllowed(true);
        scheduler->advance(5s);
        QCOMPARE(animation.startPoint(), QPointF(1, 0));
    }

    void aBackdropMadeUnderReducedMotionNeverMoves()
    {
        motion().setAnimationsAllowed(false);
        GradientAnimation animation;
        animation.attach(*container);
        animation.setRunning(true);
        QCOMPARE(scheduler->pendingCount(), 0);
        scheduler->advance(10s);
        QCOMPARE(animation.startPoint(), QPointF(0, 0));
        QCOMPARE(animation.elapsed(), 0ms);
    }

    // A large window steps less often, so that it redraws no more pixels a second than a small one.
    void largeBoxesStepLessOften_data()
    {
        QTest::addColumn<qreal>("area");
        QTest::addColumn<int>("intervalMs");
        QTest::newRow("area not known") << 0.0 << 250;
        QTest::newRow("440 x 780") << 440.0 * 780 << 250;
        QTest::newRow("1000 x 700") << 1000.0 * 700 << 250;
        QTest::newRow("1280 x 800") << 1280.0 * 800 << 366;
        QTest::newRow("1920 x 1080") << 1920.0 * 1080 << 741;
    }

    void largeBoxesStepLessOften()
    {
        QFETCH(qreal, area);
        QFETCH(int, intervalMs);
        GradientAnimation animation;
        animation.attach(*container);
        animation.setDrawnArea(area);
        animation.setRunning(true);
        QSignalSpy steps(&animation, &StepClock::stepped);

        scheduler->advance(Milliseconds(intervalMs - 1));
        QCOMPARE(steps.count(), 0);
        scheduler->advance(1ms);
        QCOMPARE(steps.count(), 1);
        QCOMPARE(animation.elapsed(), Milliseconds(intervalMs));
    }

    // Resized while it runs: the new rate starts at once, and the time since the last step still counts.
    void aResizeKeepsTheTimeSinceTheLastStep()
    {
        GradientAnimation animation;
        animation.attach(*container);
        animation.setDrawnArea(1000.0 * 700);
        animation.setRunning(true);
        scheduler->advance(350ms);
        QCOMPARE(animation.elapsed(), 250ms);

        animation.setDrawnArea(1920.0 * 1080);
        QCOMPARE(scheduler->pendingCount(), 1);
        scheduler->advance(740ms);
        QCOMPARE(animation.elapsed(), 250ms);
        scheduler->advance(1ms);
        QCOMPARE(animation.elapsed(), 1091ms);
    }

    void eachInstanceHasItsOwnCycle()
    {
        GradientAnimation first;
        first.attach(*container);
        first.setRunning(true);
        scheduler->advance(10s);

        GradientAnimation second;
        second.attach(*container);
        second.setRunning(true);
        QCOMPARE(second.startPoint(), QPointF(0, 0));
        scheduler->advance(5s);
        QCOMPARE(second.startPoint(), QPointF(1, 0));
        QCOMPARE(first.startPoint(), QPointF(0, 1));
    }
};

QTEST_GUILESS_MAIN(TestGradientAnimation)
#include "test_gradient_animation.moc"
