#pragma once

#include "core/scheduler.h"
#include "services/player/player_state.h"
#include "widgets/page_view_model.h"

#include <QUrl>
#include <QtQmlIntegration>

#include <optional>

namespace sonovela {

class DesktopWindow;
class PlayerNotifier;

// The full-page player: what the current session shows, the transport with its enabled rules,
// the seek bar, a volume slider that starts at full on each opening, and the vote once the
// session is votable. Playback goes on when the screen closes.
class FullPlayerViewModel : public sonovela::PageViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString appBarTitle READ appBarTitle NOTIFY playerChanged)
    Q_PROPERTY(QString title READ title NOTIFY playerChanged)
    Q_PROPERTY(QString djLine READ djLine NOTIFY playerChanged)
    Q_PROPERTY(Cover cover READ cover NOTIFY playerChanged)
    Q_PROPERTY(QUrl coverUrl READ coverUrl NOTIFY playerChanged)
    Q_PROPERTY(bool isVip READ isVip NOTIFY playerChanged)
    Q_PROPERTY(bool showsSeekBar READ showsSeekBar NOTIFY playerChanged)
    // Shown but disabled while the stream cannot seek.
    Q_PROPERTY(bool canSeek READ canSeek NOTIFY playerChanged)
    Q_PROPERTY(qint64 durationMs READ durationMs NOTIFY playerChanged)
    // The position, clamped to the seek bar's range. Both move once a second, not at every position
    // event, so the page is redrawn no more often than its time text changes; not at all while the
    // window is in the background.
    Q_PROPERTY(qint64 seekValueMs READ seekValueMs NOTIFY positionChanged)
    // "Reconectando..." in place of the times while a broken stream is loaded again.
    Q_PROPERTY(QString positionText READ positionText NOTIFY positionChanged)
    Q_PROPERTY(QString durationText READ durationText NOTIFY playerChanged)
    // What a screen reader hears for the seek bar and the volume: "01:30 de 60:00", "25 %".
    Q_PROPERTY(QString spokenPosition READ spokenPosition NOTIFY positionChanged)
    Q_PROPERTY(QString spokenVolume READ spokenVolume NOTIFY volumeChanged)
    Q_PROPERTY(bool loopsSequentially READ loopsSequentially NOTIFY playerChanged)
    Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY playerChanged)
    Q_PROPERTY(bool canGoForward READ canGoForward NOTIFY playerChanged)
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY playerChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY playerChanged)
    Q_PROPERTY(bool ratingShown READ ratingShown NOTIFY playerChanged)
    Q_PROPERTY(QString votableSessionId READ votableSessionId NOTIFY playerChanged)
    Q_PROPERTY(double volume READ volume NOTIFY volumeChanged)
public:
    enum class Cover { QuestionMark, MusicNote, Picture };
    Q_ENUM(Cover)

    using PageViewModel::PageViewModel;

    // "--:--" without a duration; hours only when there are any: 04:07, 01:05:09.
    static QString formatDuration(std::optional<Milliseconds> duration);

    QString appBarTitle() const;
    QString title() const;
    QString djLine() const;
    Cover cover() const;
    QUrl coverUrl() const;
    bool isVip() const;
    bool showsSeekBar() const;
    bool canSeek() const;
    qint64 durationMs() const;
    qint64 seekValueMs() const;
    QString positionText() const;
    QString durationText() const;
    QString spokenPosition() const;
    QString spokenVolume() const;
    bool loopsSequentially() const;
    bool canGoBack() const;
    bool canGoForward() const;
    bool isPlaying() const;
    bool isLoading() const;
    bool ratingShown() const;
    QString votableSessionId() const;
    double volume() const { return m_volume; }

    Q_INVOKABLE void togglePlayPause();
    Q_INVOKABLE void toggleLoopMode();
    Q_INVOKABLE void skipBack();
    Q_INVOKABLE void skipForward();
    Q_INVOKABLE void seek(double positionMs);
    // The arrow keys' jump: from the current position, kept within the audio.
    Q_INVOKABLE void seekBy(double offsetMs);
    Q_INVOKABLE void setVolume(double volume);
    Q_INVOKABLE void reportCoverFailure() const;

Q_SIGNALS:
    void playerChanged();
    void positionChanged();
    void volumeChanged();

protected:
    void start() override;

private:
    const PlayerStateDetails &state() const;
    bool isAnonymous() const;
    void stateChanged();

    PlayerNotifier *m_player = nullptr;
    DesktopWindow *m_window = nullptr;
    // What the properties last announced.
    PlayerStateDetails m_announced;
    double m_volume = 1.0;
};

} // namespace sonovela
