#include "player_fixture.h"
#include "services/desktop/orderly_quit.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace sonovela;
using namespace sonovela::testing;

class TestOrderlyQuit : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void stopsPlaybackAndWaitsForItsReports()
    {
        PlayerFixture fixture;
        QVERIFY(fixture.ok);
        // The progress report is held, so the quit must wait for it.
        fixture.env.server.answerAfterRelease("POST", u"/users/me/sessions/1/progress"_s, 200, "{}");
        const auto items = QList<PlayableItem>{anonymousItem(1)};
        fixture.play(0, items);
        fixture.env.audio->emitPosition(42500ms);
        OrderlyQuit &quit = fixture.env.container.read(orderlyQuitProvider);
        QSignalSpy ready(&quit, &OrderlyQuit::readyToQuit);
        const int stopsBefore = fixture.env.audio->stopCount();

        quit.quit();
        quit.quit(); // a second request while quitting changes nothing
        QTRY_COMPARE(fixture.reports(1, "progress"), QList<QByteArray>{R"({"progress_ms":42500})"});
        QVERIFY(!fixture.state().currentSessionId);
        QCOMPARE(ready.size(), 0);
        fixture.env.server.release();
        QTRY_COMPARE(ready.size(), 1);
        QCOMPARE(fixture.env.audio->stopCount(), stopsBefore + 1);
    }

    void withNothingUnderWayQuitsAtOnce()
    {
        PlayerFixture fixture;
        QVERIFY(fixture.ok);
        OrderlyQuit &quit = fixture.env.container.read(orderlyQuitProvider);
        QSignalSpy ready(&quit, &OrderlyQuit::readyToQuit);
        quit.quit();
        QTRY_COMPARE(ready.size(), 1);
        QVERIFY(quit.isQuitting());
    }

    void aReportThatDoesNotAnswerHoldsTheQuitOnlyForItsLimit()
    {
        PlayerFixture fixture;
        QVERIFY(fixture.ok);
        fixture.env.server.answerAfterRelease("POST", u"/users/me/sessions/1/progress"_s, 200, "{}");
        const auto items = QList<PlayableItem>{sessionItem(1)};
        fixture.play(0, items);
        fixture.env.audio->emitPosition(5s);
        OrderlyQuit &quit = fixture.env.container.read(orderlyQuitProvider);
        QSignalSpy ready(&quit, &OrderlyQuit::readyToQuit);
        quit.quit();
        QTRY_COMPARE(fixture.reports(1, "progress").size(), 1);
        fixture.env.scheduler->advance(OrderlyQuit::reportsLimit - 1ms);
        QCOMPARE(ready.size(), 0);
        fixture.env.scheduler->advance(1ms);
        QCOMPARE(ready.size(), 1);
        fixture.env.server.release();
    }
};

QTEST_MAIN(TestOrderlyQuit)
#include "test_orderly_quit.moc"
