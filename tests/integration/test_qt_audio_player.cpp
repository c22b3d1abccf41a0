#include "built_multimedia_module.h"
#include "fake_http_server.h"
#include "manual_scheduler.h"
#include "services/audio/qt_audio_player.h"
#include "services/multimedia/audio_sink_buffering.h"
#include "tone_wav.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QSignalSpy>
#include <QTest>

#include <gst/gst.h>

using namespace sonovela;
using namespace sonovela::testing;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

constexpr auto toneLength = 3000ms;
// Real audio runs in real time: a bound on each wait, with room for a slow machine.
constexpr int playbackBoundMs = 20000;
constexpr int loadBoundMs = 10000;

enum class StreamBreak { DropWhilePlaying, DropAtOnce };

// A load that the test can wait for with a bound, instead of blocking on it.
struct LoadResult {
    bool finished = false;
    QString failure;
};

std::shared_ptr<LoadResult> startLoad(AudioPlayer &player, QUrl url)
{
    auto result = std::make_shared<LoadResult>();
    [](AudioPlayer &player, QUrl url, std::shared_ptr<LoadResult> result) -> QCoro::Task<void> {
        try {
            co_await player.setSourceUrl(std::move(url));
        } catch (const AudioSourceError &error) {
            result->failure = QString::fromStdString(error.what());
            if (result->failure.isEmpty())
                result->failure = u"failed without a reason"_s;
        }
        result->finished = true;
    }(player, std::move(url), result);
    return result;
}

// The audio sinks GStreamer makes in this process from now on, as they join their bins (Qt's
// media backend gives no access to its own), each held until the watcher goes.
class AudioSinksMade {
public:
    AudioSinksMade()
    {
        gst_init(nullptr, nullptr);
        m_signal = g_signal_lookup("element-added", GST_TYPE_BIN);
        m_hook = g_signal_add_emission_hook(m_signal, 0, &AudioSinksMade::noteAdded, this, nullptr);
    }
    ~AudioSinksMade()
    {
        g_signal_remove_emission_hook(m_signal, m_hook);
        for (GObject *sink : std::as_const(m_sinks))
            g_object_unref(sink);
    }
    AudioSinksMade(const AudioSinksMade &) = delete;
    AudioSinksMade &operator=(const AudioSinksMade &) = delete;

    // The "buffer-time" of each, in microseconds.
    QList<qint64> bufferTimes() const
    {
        QList<qint64> times;
        for (GObject *sink : m_sinks) {
            gint64 microseconds = 0;
            g_object_get(sink, "buffer-time", &microseconds, nullptr);
            times.append(microseconds);
        }
        return times;
    }

private:
    static gboolean noteAdded(GSignalInvocationHint *, guint valueCount, const GValue *values, gpointer watcher)
    {
        const GType audioSink = g_type_from_name("GstAudioBaseSink");
        GObject *element = valueCount >= 2 ? G_OBJECT(g_value_get_object(&values[1])) : nullptr;
        if (element && audioSink && g_type_is_a(G_OBJECT_TYPE(element), audioSink))
            static_cast<AudioSinksMade *>(watcher)->m_sinks.append(G_OBJECT(g_object_ref(element)));
        return TRUE;
    }

    guint m_signal = 0;
    gulong m_hook = 0;
    QList<GObject *> m_sinks;
};

QList<AudioPlayerState> statesIn(const QSignalSpy &spy)
{
    QList<AudioPlayerState> states;
    for (const QList<QVariant> &arguments : spy)
        states.append(arguments.at(0).value<AudioPlayerState>());
    return states;
}

std::optional<AudioPlayerState> lastStateIn(const QSignalSpy &spy)
{
    if (spy.isEmpty())
        return std::nullopt;
    return spy.last().at(0).value<AudioPlayerState>();
}

qint64 lastPositionIn(const QSignalSpy &spy)
{
    return spy.isEmpty() ? -1 : spy.last().at(0).value<Milliseconds>().count();
}

} // namespace

// QtAudioPlayer against a real GStreamer pipeline, a loopback HTTP server and a PulseAudio
// null sink (see run-with-pulseaudio.sh).
class TestQtAudioPlayer : public QObject {
    Q_OBJECT

    QByteArray m_wav = toneWav(toneLength);

    QUrl urlOf(const FakeHttpServer &server, const QString &path) const
    {
        QUrl url = server.baseUrl();
        url.setPath(path);
        return url;
    }

    void serveTone(FakeHttpServer &server, const QString &path, std::optional<qsizetype> cutAt = {}, bool holdCut = false)
    {
        FakeHttpServer::Answer answer{200, m_wav, "audio/wav"};
        answer.cutAt = cutAt;
        answer.holdCut = holdCut;
        server.enqueue("GET", path, answer);
    }

    // Starts loading a source whose host holds its answer; null unless the host was asked in time.
    std::shared_ptr<LoadResult> startHeldLoad(FakeHttpServer &server, AudioPlayer &player)
    {
        FakeHttpServer::Answer silence{200, m_wav, "audio/wav"};
        silence.held = true;
        server.enqueue("GET", u"/silent.wav"_s, silence);
        auto load = startLoad(player, urlOf(server, u"/silent.wav"_s));
        const bool asked = QTest::qWaitFor([&] { return !server.requestsTo("GET", u"/silent.wav"_s).isEmpty(); }, loadBoundMs);
        return asked ? load : nullptr;
    }

    // Loads the served "/session.wav" and plays it: what went wrong, or nothing once it plays.
    QString playSession(FakeHttpServer &server, AudioPlayer &player, const QSignalSpy &states)
    {
        const auto load = startLoad(player, urlOf(server, u"/session.wav"_s));
        if (!QTest::qWaitFor([&] { return load->finished; }, loadBoundMs))
            return u"the source did not load in time"_s;
        if (!load->failure.isEmpty())
            return load->failure;
        player.resume();
        if (!QTest::qWaitFor([&] { return statesIn(states).contains(AudioPlayerState::Playing); }, loadBoundMs))
            return u"the source did not start playing in time"_s;
        return {};
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(!QMediaDevices::audioOutputs().isEmpty(), "no audio sink: run through run-with-pulseaudio.sh");
    }

    void playsThroughToCompletion()
    {
        FakeHttpServer server;
        serveTone(server, u"/session.wav"_s);
        ManualScheduler scheduler;
        QtAudioPlayer player(scheduler, builtMultimediaModule());
        QSignalSpy states(&player, &AudioPlayer::stateChanged);
        QSignalSpy positions(&player, &AudioPlayer::positionChanged);
        QSignalSpy durations(&player, &AudioPlayer::durationChanged);
        QSignalSpy failures(&player, &AudioPlayer::playbackFailed);

        QCOMPARE(player.currentPosition(), std::nullopt);
        const auto load = startLoad(player, urlOf(server, u"/session.wav"_s));
        QTRY_VERIFY_WITH_TIMEOUT(load->finished, loadBoundMs);
        QCOMPARE(load->failure, QString());
        QVERIFY(player.currentPosition().has_value());

        player.resume();
        QTRY_VERIFY_WITH_TIMEOUT(statesIn(states).contains(AudioPlayerState::Playing), loadBoundMs);
        QTRY_VERIFY_WITH_TIMEOUT(lastPositionIn(positions) > 500, playbackBoundMs);
        QTRY_VERIFY_WITH_TIMEOUT(statesIn(states).contains(AudioPlayerState::Completed), playbackBoundMs);

        QVERIFY(!durations.isEmpty());
        QCOMPARE(durations.last().at(0).value<Milliseconds>(), toneLength);
        QCOMPARE(failures.count(), 0);
        // The end is one completion, not a stop, and the source stays loaded.
        QCoreApplication::processEvents();
        QCOMPARE(statesIn(states), (QList{AudioPlayerState::Playing, AudioPlayerState::Completed}));
        QVERIFY(player.currentPosition().has_value());
    }

    // The backend is memory a run that plays nothing never needs: only a source brings it in, and
    // what was asked before it (the volume) still holds once it is there.
    void loadsTheBackendWithTheFirstSource()
    {
        FakeHttpServer server;
        serveTone(server, u"/session.wav"_s);
        ManualScheduler scheduler;
        QtAudioPlayer player(scheduler, builtMultimediaModule());
        QSignalSpy states(&player, &AudioPlayer::stateChanged);

        player.setVolume(0.25);
        player.resume();
        player.pause();
        player.seek(1000ms);
        player.stop();
        QCoreApplication::processEvents();
        QCOMPARE(player.findChildren<QMediaPlayer *>().size(), 0);
        QCOMPARE(states.count(), 0);
        QCOMPARE(player.currentPosition(), std::nullopt);

        const auto load = startLoad(player, urlOf(server, u"/session.wav"_s));
        QTRY_VERIFY_WITH_TIMEOUT(load->finished, loadBoundMs);
        QCOMPARE(load->failure, QString());
        const auto outputs = player.findChildren<QAudioOutput *>();
        QCOMPARE(outputs.size(), 1);
        QCOMPARE(outputs.first()->volume(), 0.25F);
        player.resume();
        QTRY_VERIFY_WITH_TIMEOUT(statesIn(states).contains(AudioPlayerState::Playing), loadBoundMs);
    }

    void disposedBeforeAnySourceLoadsNothing()
    {
        ManualScheduler scheduler;
        QtAudioPlayer player(scheduler, builtMultimediaModule());
        QSignalSpy states(&player, &AudioPlayer::stateChanged);

        player.dispose();
        QCOMPARE(statesIn(states), QList{AudioPlayerState::Disposed});
        QCOMPARE(player.findChildren<QMediaPlayer *>().size(), 0);
        const auto load = startLoad(player, QUrl(u"http://127.0.0.1:9/session.wav"_s));
        QVERIFY(load->finished);
        QCOMPARE(load->failure, u"the audio output is disposed"_s);
    }

    // A broken installation, without the multimedia module: a source fails to load, and the transport
    // has nothing to act on.
    void withoutItsMultimediaModuleASourceFailsToLoad()
    {
        MultimediaModule missing{QStringList{}};
        ManualScheduler scheduler;
        QtAudioPlayer player(scheduler, missing);
        QSignalSpy states(&player, &AudioPlayer::stateChanged);

        const auto load = startLoad(player, QUrl(u"http://127.0.0.1:9/session.wav"_s));
        QVERIFY(load->finished);
        QCOMPARE(load->failure, u"the audio output cannot be loaded"_s);
        player.setVolume(0.5);
        player.resume();
        player.seek(1000ms);
        player.stop();
        QCoreApplication::processEvents();
        QCOMPARE(states.count(), 0);
        QCOMPARE(player.currentPosition(), std::nullopt);
    }

    void seeksAndPauses()
    {
        FakeHttpServer server;
        serveTone(server, u"/session.wav"_s);
        ManualScheduler scheduler;
        QtAudioPlayer player(scheduler, builtMultimediaModule());
        QSignalSpy states(&player, &AudioPlayer::stateChanged);
        QSignalSpy positions(&player, &AudioPlayer::positionChanged);

        QCOMPARE(playSession(server, player, states), QString());

        player.seek(2000ms);
        QTRY_VERIFY_WITH_TIMEOUT(lastPositionIn(positions) >= 2000, loadBoundMs);
        QVERIFY(player.currentPosition() >= 2000ms);

        player.pause();
        QTRY_COMPARE_WITH_TIMEOUT(lastStateIn(states), AudioPlayerState::Paused, loadBoundMs);
        player.resume();
        QTRY_VERIFY_WITH_TIMEOUT(statesIn(states).contains(AudioPlayerState::Completed), playbackBoundMs);
        QCOMPARE(statesIn(states), (QList{AudioPlayerState::Playing, AudioPlayerState::Paused, AudioPlayerState::Playing,
                                          AudioPlayerState::Completed}));
    }

    // A recorded set needs no low latency: the sink Qt's backend makes keeps a second of sound
    // ahead (GStreamer's default is 200 ms), so that the pipeline's and the sound server's threads
    // wake a few times a second instead of dozens.
    void itsAudioSinkKeepsASecondAhead()
    {
        const AudioSinksMade sinks;
        FakeHttpServer server;
        serveTone(server, u"/session.wav"_s);
        ManualScheduler scheduler;
        QtAudioPlayer player(scheduler, builtMultimediaModule());
        QSignalSpy states(&player, &AudioPlayer::stateChanged);

        QCOMPARE(playSession(server, player, states), QString());
        QCOMPARE(sinks.bufferTimes(), QList<qint64>{std::chrono::microseconds(audioSinkBufferLength).count()});
    }

    // The host's answer to a range is asked while the source loads: without ranges, a seek never
    // reaches GStreamer (whose refused seek would break the stream) and the audio plays on.
    void seeksOnlyWhereTheHostServesRanges_data()
    {
        QTest::addColumn<bool>("servesRanges");
        QTest::newRow("ranges") << true;
        QTest::newRow("no ranges") << false;
    }

    void seeksOnlyWhereTheHostServesRanges()
    {
        QFETCH(bool, servesRanges);
        FakeHttpServer server;
        FakeHttpServer::Answer answer{200, m_wav, "audio/wav"};
        answer.servesRanges = servesRanges;
        server.enqueue("GET", u"/session.wav"_s, answer);
        ManualScheduler scheduler;
        QtAudioPlayer player(scheduler, builtMultimediaModule());
        QSignalSpy states(&player, &AudioPlayer::stateChanged);
        QSignalSpy positions(&player, &AudioPlayer::positionChanged);
        QSignalSpy failures(&player, &AudioPlayer::playbackFailed);

        QVERIFY(!player.isSeekable());
        QCOMPARE(playSession(server, player, states), QString());
        QTRY_COMPARE_WITH_TIMEOUT(player.isSeekable(), servesRanges, loadBoundMs);

        player.seek(2000ms);
        if (servesRanges) {
            QTRY_VERIFY_WITH_TIMEOUT(lastPositionIn(positions) >= 2000, loadBoundMs);
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(lastPositionIn(positions) > 1000, playbackBoundMs);
            QVERIFY(lastPositionIn(positions) < 2000);
            QVERIFY(!player.isSeekable());
        }
        QTRY_VERIFY_WITH_TIMEOUT(statesIn(states).contains(AudioPlayerState::Completed), playbackBoundMs);
        QCOMPARE(failures.count(), 0);
    }

    void missingStreamFailsToLoad()
    {
        FakeHttpServer server;
        server.enqueue("GET", u"/gone.wav"_s, {404, "not here", "text/plain"});
        ManualScheduler scheduler;
        QtAudioPlayer player(scheduler, builtMultimediaModule());
        QSignalSpy states(&player, &AudioPlayer::stateChanged);

        const auto load = startLoad(player, urlOf(server, u"/gone.wav"_s));
        QTRY_VERIFY_WITH_TIMEOUT(load->finished, loadBoundMs);
        QVERIFY(!load->failure.isEmpty());
        QCOMPARE(player.currentPosition(), std::nullopt);
        QVERIFY(!statesIn(states).contains(AudioPlayerState::Completed));
    }

    void unansweredStreamFailsAfterTheBound()
    {
        FakeHttpServer server;
        ManualScheduler scheduler;
        QtAudioPlayer player(scheduler, builtMultimediaModule(), 15s);

        const auto load = startHeldLoad(server, player);
        QVERIFY(load);
        scheduler.advance(14s);
        QCoreApplication::processEvents();
        QVERIFY(!load->finished);

        scheduler.advance(1s);
        QTRY_VERIFY_WITH_TIMEOUT(load->finished, loadBoundMs);
        QCOMPARE(load->failure, u"the audio stream did not load in time"_s);
        QCOMPARE(player.currentPosition(), std::nullopt);
    }

    void newerSourceReplacesAPendingOne()
    {
        FakeHttpServer server;
        serveTone(server, u"/session.wav"_s);
        ManualScheduler scheduler;
        QtAudioPlayer player(scheduler, builtMultimediaModule());
        QSignalSpy states(&player, &AudioPlayer::stateChanged);

        const auto first = startHeldLoad(server, player);
        QVERIFY(first);
        const auto second = startLoad(player, urlOf(server, u"/session.wav"_s));
        QTRY_VERIFY_WITH_TIMEOUT(first->finished && second->finished, loadBoundMs);
        QCOMPARE(first->failure, u"replaced by another source"_s);
        QCOMPARE(second->failure, QString());

        player.resume();
        QTRY_VERIFY_WITH_TIMEOUT(statesIn(states).contains(AudioPlayerState::Completed), playbackBoundMs);
    }

    void stopGivesUpAPendingSource()
    {
        FakeHttpServer server;
        serveTone(server, u"/session.wav"_s);
        ManualScheduler scheduler;
        QtAudioPlayer player(scheduler, builtMultimediaModule());
        QSignalSpy states(&player, &AudioPlayer::stateChanged);

        const auto pending = startHeldLoad(server, player);
        QVERIFY(pending);
        player.stop();
        QTRY_VERIFY_WITH_TIMEOUT(pending->finished, loadBoundMs);
        QCOMPARE(pending->failure, u"stopped before it loaded"_s);
        QCOMPARE(player.currentPosition(), std::nullopt);

        // The output takes the next source as usual.
        const auto next = startLoad(player, urlOf(server, u"/session.wav"_s));
        QTRY_VERIFY_WITH_TIMEOUT(next->finished, loadBoundMs);
        QCOMPARE(next->failure, QString());
        player.resume();
        QTRY_VERIFY_WITH_TIMEOUT(statesIn(states).contains(AudioPlayerState::Completed), playbackBoundMs);
    }

    void brokenStreamIsNotACompletion_data()
    {
        QTest::addColumn<StreamBreak>("streamBreak");
        // The connection drops after playback started: the backend must not end it as a completion.
        QTest::newRow("drop while playing") << StreamBreak::DropWhilePlaying;
        // The connection drops as fast as the network allows: loading or playback fails, whichever it hits.
        QTest::newRow("drop at once") << StreamBreak::DropAtOnce;
    }

    void brokenStreamIsNotACompletion()
    {
        QFETCH(StreamBreak, streamBreak);
        FakeHttpServer server;
        serveTone(server, u"/session.wav"_s, m_wav.size() / 2, streamBreak == StreamBreak::DropWhilePlaying);
        ManualScheduler scheduler;
        QtAudioPlayer player(scheduler, builtMultimediaModule());
        QSignalSpy states(&player, &AudioPlayer::stateChanged);
        QSignalSpy positions(&player, &AudioPlayer::positionChanged);
        QSignalSpy failures(&player, &AudioPlayer::playbackFailed);

        const auto load = startLoad(player, urlOf(server, u"/session.wav"_s));
        QTRY_VERIFY_WITH_TIMEOUT(load->finished, loadBoundMs);
        if (streamBreak == StreamBreak::DropWhilePlaying)
            QCOMPARE(load->failure, QString());
        if (load->failure.isEmpty()) {
            player.resume();
            if (streamBreak == StreamBreak::DropWhilePlaying) {
                QTRY_VERIFY_WITH_TIMEOUT(lastPositionIn(positions) > 200, playbackBoundMs);
                server.release();
            }
            QTRY_COMPARE_WITH_TIMEOUT(failures.count(), 1, playbackBoundMs);
            // Not playing any more: nothing buffered plays on, and nothing can complete later.
            QTRY_VERIFY_WITH_TIMEOUT(lastStateIn(states) != AudioPlayerState::Playing, playbackBoundMs);
            if (streamBreak == StreamBreak::DropWhilePlaying)
                QCOMPARE(lastStateIn(states), AudioPlayerState::Stopped);
            // A broken source stays broken: it cannot be resumed into a second play-through.
            player.resume();
            QCoreApplication::processEvents();
            QVERIFY(lastStateIn(states) != AudioPlayerState::Playing);
            QCOMPARE(failures.count(), 1);
        }
        QVERIFY(!statesIn(states).contains(AudioPlayerState::Completed));
        QVERIFY(lastPositionIn(positions) < toneLength.count() - 1000);
    }

    // The stall bound counts from the last progress, not from the start of playback.
    void progressKeepsTheStallWatchAway()
    {
        FakeHttpServer server;
        serveTone(server, u"/session.wav"_s);
        ManualScheduler scheduler;
        QtAudioPlayer player(scheduler, builtMultimediaModule());
        QSignalSpy states(&player, &AudioPlayer::stateChanged);
        QSignalSpy positions(&player, &AudioPlayer::positionChanged);
        QSignalSpy failures(&player, &AudioPlayer::playbackFailed);

        const auto load = startLoad(player, urlOf(server, u"/session.wav"_s));
        QTRY_VERIFY_WITH_TIMEOUT(load->finished, loadBoundMs);
        player.resume();
        QTRY_VERIFY_WITH_TIMEOUT(lastPositionIn(positions) > 0, playbackBoundMs);
        scheduler.advance(QtAudioPlayer::stallBound - 1s);
        const qsizetype seen = positions.count();
        QTRY_VERIFY_WITH_TIMEOUT(positions.count() > seen, playbackBoundMs);
        scheduler.advance(2s);
        QCOMPARE(failures.count(), 0);
        QCOMPARE(lastStateIn(states), AudioPlayerState::Playing);
    }

    // The connection stays open but sends nothing more: once the buffered part has played, the
    // stream is broken a stall bound after its last progress.
    void streamWithoutProgressFailsAfterTheBound()
    {
        FakeHttpServer server;
        const qsizetype cut = m_wav.size() / 2;
        serveTone(server, u"/session.wav"_s, cut, true);
        ManualScheduler scheduler;
        QtAudioPlayer player(scheduler, builtMultimediaModule());
        QSignalSpy positions(&player, &AudioPlayer::positionChanged);
        QSignalSpy failures(&player, &AudioPlayer::playbackFailed);

        const auto load = startLoad(player, urlOf(server, u"/session.wav"_s));
        QTRY_VERIFY_WITH_TIMEOUT(load->finished, loadBoundMs);
        player.resume();
        // Close to the cut: the position cannot move on past it.
        const qint64 cutMs = cut * 1000 / (2 * toneSampleRate);
        QTRY_VERIFY_WITH_TIMEOUT(lastPositionIn(positions) > cutMs - 400, playbackBoundMs);
        scheduler.advance(QtAudioPlayer::stallBound - 1s);
        QCOMPARE(failures.count(), 0);
        scheduler.advance(1s);
        QCOMPARE(failures.count(), 1);
        QCOMPARE(failures.first().at(0).toString(), u"the audio stream made no progress"_s);
        server.release();
    }

    void onlyHttpStreamsReachTheBackend_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::newRow("file") << QUrl(u"file:///etc/hostname"_s);
        QTest::newRow("data") << QUrl(u"data:audio/wav;base64,UklGRg=="_s);
        QTest::newRow("qrc") << QUrl(u"qrc:/sounds/tone.wav"_s);
        QTest::newRow("ftp") << QUrl(u"ftp://127.0.0.1/tone.wav"_s);
        QTest::newRow("no scheme") << QUrl(u"tone.wav"_s);
        QTest::newRow("http without host") << QUrl(u"http:///tone.wav"_s);
    }

    void onlyHttpStreamsReachTheBackend()
    {
        QFETCH(QUrl, url);
        ManualScheduler scheduler;
        QtAudioPlayer player(scheduler, builtMultimediaModule());
        QSignalSpy states(&player, &AudioPlayer::stateChanged);

        const auto load = startLoad(player, url);
        QVERIFY(load->finished); // refused before anything is loaded
        QCOMPARE(load->failure, u"only http and https audio streams can be played"_s);
        player.resume();
        QCoreApplication::processEvents();
        QCOMPARE(states.count(), 0);
        QCOMPARE(player.currentPosition(), std::nullopt);
    }

    void disposeReleasesThePlayer()
    {
        FakeHttpServer server;
        serveTone(server, u"/session.wav"_s);
        ManualScheduler scheduler;
        QtAudioPlayer player(scheduler, builtMultimediaModule());
        QSignalSpy states(&player, &AudioPlayer::stateChanged);

        QCOMPARE(playSession(server, player, states), QString());

        player.dispose();
        QCOMPARE(lastStateIn(states), AudioPlayerState::Disposed);
        QCOMPARE(player.currentPosition(), std::nullopt);
        const auto afterDispose = startLoad(player, urlOf(server, u"/session.wav"_s));
        QVERIFY(afterDispose->finished);
        QVERIFY(!afterDispose->failure.isEmpty());
        QCoreApplication::processEvents();
        QCOMPARE(lastStateIn(states), AudioPlayerState::Disposed);
    }
};

QTEST_GUILESS_MAIN(TestQtAudioPlayer)
#include "test_qt_audio_player.moc"
