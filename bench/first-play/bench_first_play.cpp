// The first play of a run through the production output (QtAudioPlayer), from the source being set
// to the output playing, a WAV stream served on loopback. "made-at-start" first loads the multimedia
// module and makes a media player as start-up once did, and prints what that took; "made-on-demand"
// leaves both to the first source, as the app does. Run each in a fresh process: the module and the
// backend load once per process.
// Usage: bench_first_play made-at-start|made-on-demand
#include "built_multimedia_module.h"
#include "fake_http_server.h"
#include "manual_scheduler.h"
#include "services/audio/qt_audio_player.h"
#include "tone_wav.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTest>

#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace sonovela;
using namespace sonovela::testing;

namespace {

double millisecondsSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// The player made at start only has to exist.
class IgnoredEvents final : public multimedia::PlayerEvents {
public:
    void onMediaStatus(multimedia::MediaStatus) override {}
    void onPlaybackState(multimedia::PlaybackState) override {}
    void onError(const QString &) override {}
    void onSeekable(bool) override {}
    void onPosition(qint64) override {}
    void onDuration(qint64) override {}
};

QCoro::Task<void> loadAndPlay(AudioPlayer &player, QUrl url, bool &failed)
{
    try {
        co_await player.setSourceUrl(std::move(url));
        co_await player.resume();
    } catch (const AudioSourceError &) {
        failed = true;
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QString mode = app.arguments().value(1);
    if (mode != u"made-at-start"_s && mode != u"made-on-demand"_s) {
        std::fprintf(stderr, "usage: bench_first_play made-at-start|made-on-demand\n");
        return 2;
    }
    FakeHttpServer server;
    server.enqueue("GET", u"/session.wav"_s, {.status = 200, .body = toneWav(3000ms), .contentType = "audio/wav"});
    QUrl url = server.baseUrl();
    url.setPath(u"/session.wav"_s);

    IgnoredEvents ignoredEvents;
    QObject startUpOwner;
    std::unique_ptr<multimedia::Player> startUpBackend;
    if (mode == u"made-at-start"_s) {
        QElapsedTimer timer;
        timer.start();
        qputenv("QT_MEDIA_BACKEND", "gstreamer");
        multimedia::Backends *backends = builtMultimediaModule().backends();
        if (!backends) {
            std::fprintf(stderr, "the multimedia module did not load\n");
            return 1;
        }
        startUpBackend = backends->makePlayer(ignoredEvents, startUpOwner);
        std::printf("backend-ms %.1f\n", millisecondsSince(timer));
    }

    ManualScheduler scheduler;
    QtAudioPlayer player(scheduler, builtMultimediaModule());
    bool playing = false;
    QObject::connect(&player, &AudioPlayer::stateChanged,
                     [&](AudioPlayerState state) { playing = playing || state == AudioPlayerState::Playing; });
    bool failed = false;
    QElapsedTimer timer;
    timer.start();
    loadAndPlay(player, url, failed);
    if (!QTest::qWaitFor([&] { return playing || failed; }, 20000) || failed) {
        std::fprintf(stderr, "the stream did not play\n");
        return 1;
    }
    std::printf("first-play-ms %.1f\n", millisecondsSince(timer));
    return 0;
}
