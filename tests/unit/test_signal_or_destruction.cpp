#include "services/signal_or_destruction.h"

#include <QCoroTask>
#include <QTest>

#include <memory>
#include <optional>

using namespace sonovela;

namespace {

class Sender : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void done();
};

// How a wait ended: whether the signal came, and how many times the waiter was resumed.
struct Outcome {
    std::optional<bool> signalCame;
    int resumptions = 0;
};

QCoro::Task<void> wait(Sender *sender, Outcome &outcome)
{
    outcome.signalCame = co_await SignalOrDestruction(sender, &Sender::done);
    ++outcome.resumptions;
}

} // namespace

class TestSignalOrDestruction : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Like QCoro's own awaiter, the waiter goes on once the event loop runs, not inside the emission.
    void theSignalResumesTheWaiterFromTheEventLoop()
    {
        Sender sender;
        Outcome outcome;
        QCoro::Task<void> waiting = wait(&sender, outcome);
        Q_EMIT sender.done();
        QVERIFY(!outcome.signalCame);
        QTRY_COMPARE(outcome.signalCame, std::optional<bool>(true));
        QCOMPARE(outcome.resumptions, 1);
    }

    // A signal emitted twice before the event loop runs resumes the waiter once.
    void aSignalEmittedTwiceResumesTheWaiterOnce()
    {
        Sender sender;
        Outcome outcome;
        QCoro::Task<void> waiting = wait(&sender, outcome);
        Q_EMIT sender.done();
        Q_EMIT sender.done();
        QTRY_COMPARE(outcome.signalCame, std::optional<bool>(true));
        QTest::qWait(0);
        QCOMPARE(outcome.resumptions, 1);
    }

    void theSendersDestructionResumesTheWaiterAtOnce()
    {
        auto sender = std::make_unique<Sender>();
        Outcome outcome;
        QCoro::Task<void> waiting = wait(sender.get(), outcome);
        sender.reset();
        QCOMPARE(outcome.signalCame, std::optional<bool>(false));
        QCOMPARE(outcome.resumptions, 1);
    }

    // The queued resumption of a signal dies with its sender: the destruction resumes the waiter, once.
    void aSenderDestroyedBetweenTheSignalAndTheResumptionResumesTheWaiterOnce()
    {
        auto sender = std::make_unique<Sender>();
        Outcome outcome;
        QCoro::Task<void> waiting = wait(sender.get(), outcome);
        Q_EMIT sender->done();
        sender.reset();
        QCOMPARE(outcome.signalCame, std::optional<bool>(false));
        QCoreApplication::processEvents();
        QCOMPARE(outcome.resumptions, 1);
    }

    void aSenderAlreadyGoneDoesNotSuspend()
    {
        Outcome outcome;
        QCoro::Task<void> waiting = wait(nullptr, outcome);
        QCOMPARE(outcome.signalCame, std::optional<bool>(false));
        QCOMPARE(outcome.resumptions, 1);
    }
};

QTEST_GUILESS_MAIN(TestSignalOrDestruction)
#include "test_signal_or_destruction.moc"
