#include "core/core_providers.h"
#include "core/messenger.h"
#include "features/player/full_player_view_model.h"
#include "player_fixture.h"
#include "services/desktop/mpris_player_adaptor.h"
#include "services/player/now_playing.h"
#include "widgets/mini_player_view_model.h"

#include <QSignalSpy>
#include <QTest>

using namespace sonovela;
using namespace sonovela::testing;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

enum class Cancel { Pause, Stop, AnotherSession };

const auto noSeekText = u"Esta sesión no permite saltar: empieza desde el principio."_s;
const QList<PlayableItem> discoverItems{anonymousItem(1), anonymousItem(2)};

QUrl freshUrl(int attempt)
{
    return QUrl(u"http://127.0.0.1:9/drive-1-fresh-%1.mp3"_s.arg(attempt));
}

// After the fixture's first address for drive-1, the server hands out a new one at every request.
void serveFreshAddresses(PlayerFixture &f)
{
    for (int attempt = 1; attempt <= 12; ++attempt)
        f.env.server.enqueue("GET", u"/sessions/stream_url/drive-1"_s,
                             {200, R"({"stream_url":")" + freshUrl(attempt).toEncoded() + R"("})"});
}

// Moves the clock and lets the requests it started finish before the next step.
[[nodiscard]] bool advanceAndSettle(PlayerFixture &f, Milliseconds by)
{
    f.env.scheduler->advance(by);
    return f.env.requestsEnded();
}

} // namespace

Q_DECLARE_METATYPE(Cancel)

// A stream that breaks while playing is loaded again where it broke, with growing pauses for up to
// two minutes, before the session is given up; a stream that cannot seek is never moved within.
class TestStreamReconnection : public QObject {
    Q_OBJECT

    // Session 1 of the Discover list, 30 s in, when its stream breaks.
    void playAndBreak(PlayerFixture &f)
    {
        serveFreshAddresses(f);
        f.play(0, discoverItems);
        f.env.audio->emitDuration(3600s);
        f.listen(30);
        f.env.audio->emitPosition(30s);
        f.env.audio->emitPlaybackFailed(u"connection reset"_s);
    }

    // Played again, a broken stream is loaded at once and moved to where it broke.
    void playAgainFrom(PlayerFixture &f, Milliseconds brokeAt)
    {
        const qsizetype sources = f.env.audio->sources().size();
        f.player->resume();
        QVERIFY(f.state().isReconnecting);
        QTRY_COMPARE(f.env.audio->sources().size(), sources + 1);
        f.env.scheduler->advance(200ms);
        QTRY_VERIFY(f.state().isPlaying);
        QCOMPARE(f.env.audio->seeks(), QList<Milliseconds>{brokeAt});
    }

private Q_SLOTS:
    void brokenStreamPlaysOnFromWhereItBroke()
    {
        PlayerFixture f;
        QVERIFY(f.ok);
        MiniPlayerViewModel mini;
        mini.attach(f.env.container);
        FullPlayerViewModel full;
        full.attach(f.env.container);
        playAndBreak(f);

        QVERIFY(f.state().isReconnecting);
        QVERIFY(!f.state().isPlaying);
        QCOMPARE(full.positionText(), u"Reconectando..."_s);
        QCOMPARE(full.spokenPosition(), u"Reconectando..."_s);
        QCOMPARE(full.durationText(), QString());
        QCOMPARE(mini.secondLine(), u"Reconectando..."_s);
        // The transport offers a pause, which is how the user cancels.
        QVERIFY(full.isPlaying());
        QVERIFY(mini.isPlaying());

        // The listen timer does not count while the stream is away, and nothing is tried in the first second.
        QVERIFY(advanceAndSettle(f, 999ms));
        QCOMPARE(f.state().currentSessionListenedDuration, 30s);
        QCOMPARE(f.env.audio->sources().size(), 1);
        // Late output events of the dead stream do not move the position to go back to.
        f.env.audio->emitPosition(0ms);

        QVERIFY(advanceAndSettle(f, 1ms));
        QTRY_COMPARE(f.env.audio->sources().size(), 2);
        QCOMPARE(f.env.audio->sources().last(), freshUrl(1));
        QVERIFY(f.env.audio->seeks().isEmpty());
        f.env.scheduler->advance(200ms);
        QTRY_COMPARE(f.env.audio->seeks(), QList<Milliseconds>{30s});
        QTRY_VERIFY(f.state().isPlaying);

        QVERIFY(!f.state().isReconnecting);
        QCOMPARE(f.state().currentSessionId, std::optional<QString>(u"1"_s));
        QCOMPARE(full.positionText(), u"00:30"_s);
        QCOMPARE(mini.secondLine(), QString());
        f.listen(5);
        QCOMPARE(f.state().currentSessionListenedDuration, 35s);
        QVERIFY(f.reports(1, "completed").isEmpty());
    }

    // Attempts after 1, 2, 4, 8, 16 and then every 30 s, the last one when the two minutes are up;
    // then the broken-stream rule: no completion, the position saved, on to the next session.
    void aStreamThatStaysAwayIsGivenUpAfterTwoMinutes()
    {
        PlayerFixture f;
        QVERIFY(f.ok);
        playAndBreak(f);
        f.env.audio->setSourceOutcome(FakeAudioPlayer::SourceOutcome::Fail);
        const qint64 brokeAt = f.env.scheduler->nowMs();
        QObject::connect(f.player, &StateNotifierBase::stateChanged, f.player, [&f] {
            if (f.state().currentSessionId == u"2"_s)
                f.env.audio->setSourceOutcome(FakeAudioPlayer::SourceOutcome::Succeed);
        });

        QList<qint64> attemptsAt;
        qsizetype sources = f.env.audio->sources().size();
        while (f.state().currentSessionId == u"1"_s && f.env.scheduler->nowMs() - brokeAt < 200000) {
            QVERIFY(advanceAndSettle(f, 1s));
            const QList<QUrl> added = f.env.audio->sources().mid(sources);
            sources = f.env.audio->sources().size();
            if (std::any_of(added.begin(), added.end(), [](const QUrl &url) { return url.path().contains(u"drive-1"_s); }))
                attemptsAt << (f.env.scheduler->nowMs() - brokeAt) / 1000;
        }

        QCOMPARE(attemptsAt, (QList<qint64>{1, 3, 7, 15, 31, 61, 91, 120}));
        QTRY_COMPARE(f.state().currentSessionId, std::optional<QString>(u"2"_s));
        QVERIFY(f.env.requestsEnded());
        QVERIFY(f.reports(1, "completed").isEmpty());
        const auto saves = f.reports(1, "progress");
        QVERIFY(!saves.isEmpty());
        QVERIFY(saves.last().contains("30000"));
    }

    void theUserEndsTheReconnection_data()
    {
        QTest::addColumn<Cancel>("cancel");
        QTest::newRow("pause") << Cancel::Pause;
        QTest::newRow("stop") << Cancel::Stop;
        QTest::newRow("another session") << Cancel::AnotherSession;
    }

    void theUserEndsTheReconnection()
    {
        QFETCH(Cancel, cancel);
        PlayerFixture f;
        QVERIFY(f.ok);
        playAndBreak(f);
        QVERIFY(f.state().isReconnecting);

        switch (cancel) {
        case Cancel::Pause:
            await(f.player->pause());
            break;
        case Cancel::Stop:
            await(f.player->stop());
            break;
        case Cancel::AnotherSession:
            f.play(1, discoverItems);
            break;
        }
        QVERIFY(!f.state().isReconnecting);
        const qsizetype sources = f.env.audio->sources().size();
        QVERIFY(advanceAndSettle(f, 3min));
        QCOMPARE(f.env.audio->sources().size(), sources);
        QCOMPARE(f.state().currentSessionId,
                 std::optional<QString>(cancel == Cancel::Pause            ? u"1"_s
                                        : cancel == Cancel::AnotherSession ? u"2"_s
                                                                           : std::optional<QString>()));
        if (cancel != Cancel::Pause)
            return;
        QVERIFY(!f.state().isPlaying);
        QVERIFY(f.reports(1, "progress").contains(R"({"progress_ms":30000})"));
        playAgainFrom(f, 30s);
    }

    void aStreamBrokenWhilePausedWaitsForPlay()
    {
        PlayerFixture f;
        QVERIFY(f.ok);
        serveFreshAddresses(f);
        f.play(0, discoverItems);
        f.env.audio->emitPosition(12s);
        await(f.player->pause());
        f.env.audio->emitPlaybackFailed(u"connection reset"_s);

        QVERIFY(!f.state().isReconnecting);
        QVERIFY(advanceAndSettle(f, 3min));
        QCOMPARE(f.env.audio->sources().size(), 1);
        QCOMPARE(f.state().currentSessionId, std::optional<QString>(u"1"_s));
        playAgainFrom(f, 12s);
    }

    // A stream that cannot seek (its host serves no byte ranges) plays a resumed session from its
    // beginning, counting from zero, and says so once.
    void aResumedSessionThatCannotSeekStartsFromTheBeginning()
    {
        PlayerFixture f;
        QVERIFY(f.ok);
        QSignalSpy messages(&f.env.container.read(messengerProvider), &Messenger::messageRequested);
        f.env.audio->setSeekable(false);
        const PlayableItem item = sessionItem(1, {{u"progress_ms"_s, qint64(90500)}, {u"isFromDiscoverContext"_s, true}});
        QCoro::Task<void> start = f.player->playNewSession(0, item, {item});
        QTRY_VERIFY(!f.env.audio->sources().isEmpty());
        f.env.scheduler->advance(200ms);
        await(std::move(start));

        QVERIFY(f.env.audio->seeks().isEmpty());
        QVERIFY(f.state().isPlaying);
        QVERIFY(!f.state().canSeek);
        QCOMPARE(f.state().currentSessionListenedDuration, 0ms);
        f.listen(3);
        QCOMPARE(f.state().currentSessionListenedDuration, 3s);
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first().at(0).toString(), noSeekText);
        QCOMPARE(messages.first().at(1).value<Messenger::Kind>(), Messenger::Kind::Info);
    }

    // The seek bar, the arrow keys and the media controls leave such a stream where it is.
    void seeksAreRefusedWhileTheStreamCannotSeek()
    {
        PlayerFixture f;
        QVERIFY(f.ok);
        FullPlayerViewModel full;
        full.attach(f.env.container);
        QObject exported;
        MprisPlayerAdaptor mpris(&exported, *f.player);
        f.env.audio->setSeekable(false);
        f.play(0, {sessionItem(1)});
        f.env.audio->emitDuration(600s);
        f.env.audio->emitPosition(100s);

        QVERIFY(full.showsSeekBar());
        QVERIFY(!full.canSeek());
        QVERIFY(!mpris.canSeek());
        full.seek(300000);
        full.seekBy(10000);
        mpris.Seek(10000000);
        mpris.SetPosition(mpris::trackId(u"1"_s), 50000000);
        QCOMPARE(f.env.audio->seeks(), QList<Milliseconds>{});
        QCOMPARE(f.state().currentSessionId, std::optional<QString>(u"1"_s));

        // Once the output says it can, the same controls move it.
        f.env.audio->setSeekable(true);
        QVERIFY(full.canSeek());
        QVERIFY(mpris.canSeek());
        full.seekBy(10000);
        QTRY_COMPARE(f.env.audio->seeks(), QList<Milliseconds>{110s});
    }
};

QTEST_GUILESS_MAIN(TestStreamReconnection)
#include "test_stream_reconnection.moc"
