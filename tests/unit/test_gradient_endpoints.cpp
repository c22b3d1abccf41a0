#include "widgets/gradient_endpoints.h"

#include <QTest>

using namespace sonovela;

class TestGradientEndpoints : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void endpointsFollowTheCornersOverTheCycle_data()
    {
        QTest::addColumn<int>("elapsedMs");
        QTest::addColumn<QPointF>("start");
        QTest::addColumn<QPointF>("end");
        QTest::newRow("0 s: top-left to bottom-right") << 0 << QPointF(0, 0) << QPointF(1, 1);
        QTest::newRow("2.5 s: halfway along the first sides") << 2500 << QPointF(0.5, 0) << QPointF(0.5, 1);
        QTest::newRow("5 s: top-right to bottom-left") << 5000 << QPointF(1, 0) << QPointF(0, 1);
        QTest::newRow("10 s: bottom-right to top-left") << 10000 << QPointF(1, 1) << QPointF(0, 0);
        QTest::newRow("15 s: bottom-left to top-right") << 15000 << QPointF(0, 1) << QPointF(1, 0);
        QTest::newRow("20 s: back at the start") << 20000 << QPointF(0, 0) << QPointF(1, 1);
        QTest::newRow("17.5 s: halfway along the last sides") << 17500 << QPointF(0, 0.5) << QPointF(1, 0.5);
        QTest::newRow("second cycle repeats forward") << 22500 << QPointF(0.5, 0) << QPointF(0.5, 1);
    }

    void endpointsFollowTheCornersOverTheCycle()
    {
        QFETCH(int, elapsedMs);
        QFETCH(QPointF, start);
        QFETCH(QPointF, end);
        const GradientEndpoints endpoints = gradientEndpointsAt(Milliseconds(elapsedMs));
        QCOMPARE(endpoints.start, start);
        QCOMPARE(endpoints.end, end);
    }
};

QTEST_APPLESS_MAIN(TestGradientEndpoints)
#include "test_gradient_endpoints.moc"
