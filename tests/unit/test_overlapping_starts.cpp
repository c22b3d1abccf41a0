#include "core/core_providers.h"
#include "core/messenger.h"
#include "player_fixture.h"
#include "widgets/mini_player_view_model.h"
#include "widgets/row_playback.h"

#include <QSignalSpy>
#include <QTest>

using namespace sonovela;
using namespace sonovela::testing;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

// Where the first session's start is when the second row is tapped.
enum class FirstStart { FetchingItsAddress, LoadingItsSource, MovingToItsSavedPosition };

const QString firstAddressPath = u"/sessions/stream_url/drive-1"_s;

QByteArray addressAnswer(const QString &driveFileId)
{
    return R"({"stream_url":")" + streamUrlOf(driveFileId).toEncoded() + R"("})";
}

// The Discover list of sessions 1 to 3; the first one started before, 30 s in, when `saved` is set.
QList<PlayableItem> discoverList(bool saved = false)
{
    QList<PlayableItem> items{anonymousItem(1), anonymousItem(2), anonymousItem(3)};
    if (saved)
        items[0].extras.insert(u"progress_ms"_s, qint64(30000));
    return items;
}

// Printable in a failure: "none" while no session is current.
QString currentSession(const PlayerFixture &f)
{
    return f.state().currentSessionId.value_or(u"none"_s);
}

} // namespace

Q_DECLARE_METATYPE(FirstStart)
Q_DECLARE_METATYPE(sonovela::LoopModeSetting)

// Rows tapped faster than a session starts: one start at a time. The first row tapped plays and gets
// the reports; a row tapped while it starts is dropped. A stop abandons the start under way, which
// touches nothing afterwards, whenever its own answers arrive.
class TestOverlappingStarts : public QObject {
    Q_OBJECT

    // The row the list screens would hand to the player; its owner is alive for the whole test.
    QObject m_row;

    QCoro::Task<void> tap(PlayerFixture &f, const QList<PlayableItem> &items, int index)
    {
        return handlePlayback(f.env.container, items[index], index, items, &m_row);
    }

    // Taps a row while a start runs and tells whether the tap was over at once.
    [[nodiscard]] bool tapDropped(PlayerFixture &f, const QList<PlayableItem> &items, int index)
    {
        return tap(f, items, index).isReady();
    }

    // Taps the first row and holds its start at `where`.
    QCoro::Task<void> tapFirstAndHold(PlayerFixture &f, const QList<PlayableItem> &items, FirstStart where)
    {
        if (where == FirstStart::FetchingItsAddress)
            f.env.server.answerAfterRelease("GET", firstAddressPath, 200, addressAnswer(u"drive-1"_s));
        if (where == FirstStart::LoadingItsSource)
            f.env.audio->setSourceOutcome(FakeAudioPlayer::SourceOutcome::Hold);
        QCoro::Task<void> first = tap(f, items, 0);
        waitUntilHeld(f, where);
        return first;
    }

    void waitUntilHeld(PlayerFixture &f, FirstStart where)
    {
        switch (where) {
        case FirstStart::FetchingItsAddress:
            QTRY_COMPARE(f.env.server.requestsTo("GET", firstAddressPath).size(), 1);
            break;
        case FirstStart::LoadingItsSource:
            QTRY_VERIFY(f.env.audio->hasPendingSource());
            f.env.audio->setSourceOutcome(FakeAudioPlayer::SourceOutcome::Succeed);
            break;
        case FirstStart::MovingToItsSavedPosition:
            QTRY_COMPARE(f.env.audio->sources().size(), 1); // loaded, waiting before the seek
            break;
        }
    }

    // Lets the first start's held wait end.
    void letTheFirstGoOn(PlayerFixture &f, FirstStart where)
    {
        switch (where) {
        case FirstStart::FetchingItsAddress:
            f.env.server.release();
            break;
        case FirstStart::LoadingItsSource:
            f.env.audio->completePendingSource();
            break;
        case FirstStart::MovingToItsSavedPosition:
            f.env.scheduler->advance(200ms);
            break;
        }
    }

    // Lets the held wait of a first start that a stop abandoned end late; a held source was given
    // up by the stop itself.
    void answerTheAbandonedFirst(PlayerFixture &f, FirstStart where)
    {
        if (where == FirstStart::FetchingItsAddress)
            f.env.server.release();
        if (where == FirstStart::MovingToItsSavedPosition)
            f.env.scheduler->advance(200ms);
    }

    // One row for each wait of a start, where something else can happen meanwhile.
    static void addFirstStartPhases()
    {
        QTest::addColumn<FirstStart>("where");
        QTest::newRow("while fetching its stream address") << FirstStart::FetchingItsAddress;
        QTest::newRow("while its source loads") << FirstStart::LoadingItsSource;
        QTest::newRow("while waiting to move to its saved position") << FirstStart::MovingToItsSavedPosition;
    }

private Q_SLOTS:
    void aRowTappedWhileAnotherStartsIsDropped_data() { addFirstStartPhases(); }

    void aRowTappedWhileAnotherStartsIsDropped()
    {
        QFETCH(FirstStart, where);

        PlayerFixture f;
        QVERIFY(f.ok);
        MiniPlayerViewModel mini;
        mini.attach(f.env.container);
        QSignalSpy messages(&f.env.container.read(messengerProvider), &Messenger::messageRequested);
        const bool saved = where == FirstStart::MovingToItsSavedPosition;
        const QList<PlayableItem> items = discoverList(saved);

        QCoro::Task<void> first = tapFirstAndHold(f, items, where);
        if (QTest::currentTestFailed())
            return;
        const PlayerStateDetails before = f.state();
        const QStringList outputCalls = f.env.audio->calls();
        QVERIFY(tapDropped(f, items, 1));
        QCOMPARE(f.state(), before);
        QCOMPARE(f.env.audio->calls(), outputCalls);

        letTheFirstGoOn(f, where);
        await(std::move(first));
        QVERIFY(f.env.requestsEnded());

        QCOMPARE(currentSession(f), u"1"_s);
        QCOMPARE(f.state().currentIndex, std::optional<int>(0));
        QCOMPARE(f.state().currentDisplayTitle, std::optional<QString>(u"Sesión 1"_s));
        QVERIFY(f.state().isPlaying);
        QCOMPARE(mini.title(), u"Sesión 1"_s);
        QCOMPARE(f.env.audio->sources(), QList<QUrl>{streamUrlOf(u"drive-1"_s)});
        QCOMPARE(f.env.audio->resumeCount(), 1);
        QCOMPARE(f.env.audio->seeks(), saved ? QList<Milliseconds>{30000ms} : QList<Milliseconds>{});
        QVERIFY(messages.isEmpty());

        // Its listening is the first session's: saved as it plays, and votable after 20 minutes.
        f.listen(1200);
        QVERIFY(f.env.requestsEnded());
        QCOMPARE(f.state().votableSessionId, std::optional<QString>(u"1"_s));
        QVERIFY(!f.reports(1, "progress").isEmpty());
        QCOMPARE(f.reports(1, "interaction"), QList<QByteArray>{R"({"interaction_type":"pending_rating_prompted"})"});
        // The dropped row was never asked for nor told anything.
        QVERIFY(f.env.server.requestsTo("GET", u"/sessions/stream_url/drive-2"_s).isEmpty());
        for (const char *kind : {"progress", "interaction", "completed"})
            QVERIFY2(f.reports(2, kind).isEmpty(), kind);
    }

    // A first start that fails after a row was dropped moves on by the loop mode, never to the
    // dropped row: before the first session is published there is no playlist to move along.
    void aFailedFirstStartFollowsTheLoopModeNotTheDroppedRow_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("sourceFails");
        QTest::addColumn<LoopModeSetting>("loopMode");
        QTest::addColumn<std::optional<QString>>("expectedSession");

        const QByteArray address = addressAnswer(u"drive-1"_s);
        const std::optional<QString> none;
        QTest::newRow("server error, sequential: stops")
            << 500 << QByteArray(R"({"error":"x"})") << false << LoopModeSetting::sequential << none;
        QTest::newRow("no address, sequential: stops") << 200 << QByteArray("{}") << false << LoopModeSetting::sequential << none;
        QTest::newRow("source refused, loop off: stops") << 200 << address << true << LoopModeSetting::off << none;
        QTest::newRow("source refused, sequential: the next row")
            << 200 << address << true << LoopModeSetting::sequential << std::optional<QString>(u"2"_s);
    }

    void aFailedFirstStartFollowsTheLoopModeNotTheDroppedRow()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(bool, sourceFails);
        QFETCH(LoopModeSetting, loopMode);
        QFETCH(std::optional<QString>, expectedSession);

        PlayerFixture f;
        QVERIFY(f.ok);
        QSignalSpy messages(&f.env.container.read(messengerProvider), &Messenger::messageRequested);
        f.player->setLoopMode(loopMode);
        const QList<PlayableItem> items = discoverList();
        f.env.server.answerAfterRelease("GET", firstAddressPath, status, answer);
        QCoro::Task<void> first = tap(f, items, 0);
        QTRY_COMPARE(f.env.server.requestsTo("GET", firstAddressPath).size(), 1);
        QVERIFY(tapDropped(f, items, 2));

        if (sourceFails)
            f.env.audio->setSourceOutcome(FakeAudioPlayer::SourceOutcome::Hold);
        f.env.server.release();
        if (sourceFails) {
            QTRY_VERIFY(f.env.audio->hasPendingSource());
            f.env.audio->setSourceOutcome(FakeAudioPlayer::SourceOutcome::Succeed);
            f.env.audio->failPendingSource(u"refused"_s);
        }
        await(std::move(first));
        QVERIFY(f.env.requestsEnded());

        if (expectedSession) {
            QCOMPARE(currentSession(f), *expectedSession);
            QCOMPARE(f.state().currentIndex, std::optional<int>(1));
            QVERIFY(f.state().isPlaying);
        } else {
            QCOMPARE(f.state(), PlayerStateDetails{.loopMode = loopMode});
        }
        QVERIFY(f.env.server.requestsTo("GET", u"/sessions/stream_url/drive-3"_s).isEmpty());
        QVERIFY(messages.isEmpty()); // the failure is not the caller's
    }

    void theSameRowTappedTwiceStartsOnce_data()
    {
        QTest::addColumn<FirstStart>("where");
        QTest::newRow("while fetching its stream address") << FirstStart::FetchingItsAddress;
        QTest::newRow("while its source loads") << FirstStart::LoadingItsSource;
    }

    void theSameRowTappedTwiceStartsOnce()
    {
        QFETCH(FirstStart, where);

        PlayerFixture f;
        QVERIFY(f.ok);
        const QList<PlayableItem> items = discoverList();
        QCoro::Task<void> first = tapFirstAndHold(f, items, where);
        if (QTest::currentTestFailed())
            return;
        QCoro::Task<void> again = tap(f, items, 0);

        letTheFirstGoOn(f, where);
        await(std::move(first));
        await(std::move(again));

        QCOMPARE(currentSession(f), u"1"_s);
        QVERIFY(f.state().isPlaying);
        QCOMPARE(f.env.server.requestsTo("GET", firstAddressPath).size(), 1);
        QCOMPARE(f.env.audio->sources(), QList<QUrl>{streamUrlOf(u"drive-1"_s)});
        f.listen(30);
        QCOMPARE(f.state().currentSessionListenedDuration, 30s);
    }

    // Closing the mini player or signing out while a session starts: it does not start afterwards.
    void aStopWhileStartingAbandonsTheStart_data() { addFirstStartPhases(); }

    void aStopWhileStartingAbandonsTheStart()
    {
        QFETCH(FirstStart, where);

        PlayerFixture f;
        QVERIFY(f.ok);
        const QList<PlayableItem> items = discoverList(where == FirstStart::MovingToItsSavedPosition);
        QCoro::Task<void> first = tapFirstAndHold(f, items, where);
        if (QTest::currentTestFailed())
            return;

        await(f.player->stop());
        answerTheAbandonedFirst(f, where);
        QVERIFY(!f.env.audio->hasPendingSource());
        await(std::move(first));
        QVERIFY(f.env.requestsEnded());

        QCOMPARE(f.state(), PlayerStateDetails{});
        QCOMPARE(f.env.audio->resumeCount(), 0);
        // A new tap is heard at once.
        await(tap(f, items, 1));
        QCOMPARE(currentSession(f), u"2"_s);
        QVERIFY(f.state().isPlaying);
    }

    // A row tapped after the stop starts while the abandoned start still waits: when that wait
    // ends, the abandoned start neither touches the new one nor lets a third row in beside it.
    void aStartAbandonedByAStopLeavesTheNextStartAlone_data() { addFirstStartPhases(); }

    void aStartAbandonedByAStopLeavesTheNextStartAlone()
    {
        QFETCH(FirstStart, where);

        PlayerFixture f;
        QVERIFY(f.ok);
        const QList<PlayableItem> items = discoverList(where == FirstStart::MovingToItsSavedPosition);
        QCoro::Task<void> first = tapFirstAndHold(f, items, where);
        if (QTest::currentTestFailed())
            return;
        await(f.player->stop());
        f.env.audio->setSourceOutcome(FakeAudioPlayer::SourceOutcome::Hold);
        QCoro::Task<void> second = tap(f, items, 1);
        QTRY_VERIFY(f.env.audio->hasPendingSource());

        answerTheAbandonedFirst(f, where);
        await(std::move(first));
        QCOMPARE(currentSession(f), u"2"_s);
        QVERIFY(tapDropped(f, items, 2)); // the second start still runs
        f.env.audio->completePendingSource();
        await(std::move(second));
        QVERIFY(f.env.requestsEnded());

        QCOMPARE(currentSession(f), u"2"_s);
        QCOMPARE(f.state().currentIndex, std::optional<int>(1));
        QVERIFY(f.state().isPlaying);
        QCOMPARE(f.env.audio->sources().last(), streamUrlOf(u"drive-2"_s));
        QCOMPARE(f.env.audio->resumeCount(), 1);
        QVERIFY(f.env.audio->seeks().isEmpty());
        QVERIFY(f.env.server.requestsTo("GET", u"/sessions/stream_url/drive-3"_s).isEmpty());
    }

    // The session that was playing ends just as the output is handed the next one: its end is not
    // the new session's.
    void anEndOfTheOldSourceWhileStartingIsNotTheNewOnes_data()
    {
        QTest::addColumn<LoopModeSetting>("loopMode");
        QTest::newRow("loop off") << LoopModeSetting::off;
        QTest::newRow("sequential") << LoopModeSetting::sequential;
    }

    void anEndOfTheOldSourceWhileStartingIsNotTheNewOnes()
    {
        QFETCH(LoopModeSetting, loopMode);

        PlayerFixture f;
        QVERIFY(f.ok);
        const QList<PlayableItem> items = discoverList();
        f.player->setLoopMode(loopMode);
        await(tap(f, items, 0));
        f.env.audio->setSourceOutcome(FakeAudioPlayer::SourceOutcome::Hold);
        QCoro::Task<void> second = tap(f, items, 1);
        QTRY_VERIFY(f.env.audio->hasPendingSource());

        f.env.audio->emitState(AudioPlayerState::Completed);
        f.env.audio->completePendingSource();
        await(std::move(second));
        QVERIFY(f.env.requestsEnded());

        QCOMPARE(currentSession(f), u"2"_s);
        QVERIFY(f.state().isPlaying);
        QVERIFY(f.reports(1, "completed").isEmpty());
        QVERIFY(f.reports(2, "completed").isEmpty());
        QVERIFY(f.env.server.requestsTo("GET", u"/sessions/stream_url/drive-3"_s).isEmpty());
    }
};

QTEST_MAIN(TestOverlappingStarts)
#include "test_overlapping_starts.moc"
