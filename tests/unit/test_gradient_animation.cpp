#include "core/core_providers.h"
#include "manual_scheduler.h"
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
    }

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

    void hiddenAnimationDoesNotTickAndResumesWhereItStopped()
    {
        GradientAnimation animation;
        animation.attach(*container);
        animation.setRunning(true);
        scheduler->advance(2500ms);
        animation.setRunning(false);
        QCOMPARE(scheduler->pendingCount(), 0);

        QSignalSpy moved(&animation, &GradientAnimation::endpointsChanged);
        scheduler->advance(60s);
        QCOMPARE(moved.count(), 0);

        animation.setRunning(true);
        scheduler->advance(2500ms);
        QCOMPARE(animation.elapsed(), 5000ms);
        QCOMPARE(animation.startPoint(), QPointF(1, 0));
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
