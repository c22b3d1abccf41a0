#include "features/player/full_player_view_model.h"

#include "core/core_providers.h"
#include "core/logging_categories.h"
#include "services/desktop/desktop_window.h"
#include "services/player/now_playing.h"
#include "services/player/playable_item_extras.h"
#include "services/player/player_notifier.h"

using namespace Qt::StringLiterals;

namespace sonovela {

namespace {

QString twoDigits(qint64 value)
{
    return u"%1"_s.arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

QString FullPlayerViewModel::formatDuration(std::optional<Milliseconds> duration)
{
    if (!duration)
        return u"--:--"_s;
    const qint64 totalSeconds = std::chrono::duration_cast<std::chrono::seconds>(*duration).count();
    const qint64 hours = totalSeconds / 3600;
    const QString minutesAndSeconds = twoDigits(totalSeconds / 60 % 60) + u':' + twoDigits(totalSeconds % 60);
    return hours > 0 ? twoDigits(hours) + u':' + minutesAndSeconds : minutesAndSeconds;
}

void FullPlayerViewModel::start()
{
    m_player = &container().read(playerProvider);
    m_window = &container().read(desktopWindowProvider);
    connect(m_player, &StateNotifierBase::stateChanged, this, &FullPlayerViewModel::stateChanged);
    connect(m_window, &DesktopWindow::activeChanged, this, &FullPlayerViewModel::stateChanged);
    m_announced = m_player->state();
    Q_EMIT playerChanged();
    Q_EMIT positionChanged();
}

void FullPlayerViewModel::stateChanged()
{
    const PlayerStateDetails &next = m_player->state();
    const auto wholeSeconds = [](Milliseconds position) {
        return std::chrono::duration_cast<std::chrono::seconds>(position).count();
    };
    PlayerStateDetails apartFromPosition = next;
    apartFromPosition.position = m_announced.position;
    apartFromPosition.bufferedPosition = m_announced.bufferedPosition;
    // Nothing here shows how long the session was listened to, which grows every second.
    apartFromPosition.currentSessionListenedDuration = m_announced.currentSessionListenedDuration;
    const bool others = !(apartFromPosition == m_announced);
    // The time text and the seek bar hold while the window is in the background: nobody reads them
    // there, and each move would draw a frame. They catch up when the window is active again.
    const bool position = others || (m_window->isActive() && wholeSeconds(next.position) != wholeSeconds(m_announced.position));
    if (!others && !position)
        return;
    m_announced = next;
    if (others)
        Q_EMIT playerChanged();
    if (position)
        Q_EMIT positionChanged();
}

const PlayerStateDetails &FullPlayerViewModel::state() const
{
    // QML reads the properties before the view-model is attached: it shows no session until then.
    static const PlayerStateDetails noSession;
    return m_player ? m_player->state() : noSession;
}

bool FullPlayerViewModel::isAnonymous() const
{
    return nowPlaying::isAnonymous(state().currentItem());
}

QString FullPlayerViewModel::appBarTitle() const
{
    return state().currentDisplayTitle.value_or(u"Reproduciendo Ahora"_s);
}

QString FullPlayerViewModel::title() const
{
    return state().currentDisplayTitle.value_or(u"Ninguna sesión seleccionada"_s);
}

QString FullPlayerViewModel::djLine() const
{
    return nowPlaying::djLine(state());
}

FullPlayerViewModel::Cover FullPlayerViewModel::cover() const
{
    if (isAnonymous())
        return Cover::QuestionMark;
    const PlayableItem *item = state().currentItem();
    return item && item->artUri ? Cover::Picture : Cover::MusicNote;
}

QUrl FullPlayerViewModel::coverUrl() const
{
    return cover() == Cover::Picture ? *state().currentItem()->artUri : QUrl();
}

bool FullPlayerViewModel::isVip() const
{
    const PlayableItem *item = state().currentItem();
    return item && extras::flag(*item, extras::isVip);
}

bool FullPlayerViewModel::showsSeekBar() const
{
    return nowPlaying::knownDuration(state()).has_value();
}

bool FullPlayerViewModel::canSeek() const
{
    return nowPlaying::canSeek(state());
}

qint64 FullPlayerViewModel::durationMs() const
{
    return showsSeekBar() ? state().duration->count() : 0;
}

qint64 FullPlayerViewModel::seekValueMs() const
{
    return std::clamp<qint64>(state().position.count(), 0, durationMs());
}

QString FullPlayerViewModel::positionText() const
{
    return state().isReconnecting ? u"Reconectando..."_s : formatDuration(state().position);
}

QString FullPlayerViewModel::durationText() const
{
    return state().isReconnecting ? QString() : formatDuration(state().duration);
}

QString FullPlayerViewModel::spokenPosition() const
{
    return state().isReconnecting ? positionText() : positionText() + u" de "_s + durationText();
}

QString FullPlayerViewModel::spokenVolume() const
{
    return u"%1 %"_s.arg(qRound(m_volume * 100));
}

bool FullPlayerViewModel::loopsSequentially() const
{
    return state().loopMode == LoopModeSetting::sequential;
}

bool FullPlayerViewModel::canGoBack() const
{
    return nowPlaying::canGoBack(state());
}

bool FullPlayerViewModel::canGoForward() const
{
    return nowPlaying::canGoForward(state());
}

bool FullPlayerViewModel::isPlaying() const
{
    return nowPlaying::isPlayingOrReconnecting(state());
}

bool FullPlayerViewModel::isLoading() const
{
    return state().isLoading;
}

bool FullPlayerViewModel::ratingShown() const
{
    return nowPlaying::isVotable(state());
}

QString FullPlayerViewModel::votableSessionId() const
{
    return ratingShown() ? *state().votableSessionId : QString();
}

void FullPlayerViewModel::togglePlayPause()
{
    nowPlaying::togglePlayPause(*m_player);
}

void FullPlayerViewModel::toggleLoopMode()
{
    m_player->setLoopMode(loopsSequentially() ? LoopModeSetting::off : LoopModeSetting::sequential);
}

void FullPlayerViewModel::skipBack()
{
    nowPlaying::skipBack(*m_player);
}

void FullPlayerViewModel::skipForward()
{
    nowPlaying::skipForward(*m_player);
}

void FullPlayerViewModel::seek(double positionMs)
{
    if (canSeek())
        m_player->seek(Milliseconds(std::clamp<qint64>(qint64(positionMs), 0, durationMs())));
}

void FullPlayerViewModel::seekBy(double offsetMs)
{
    nowPlaying::seekBy(*m_player, Milliseconds(qint64(offsetMs)));
}

void FullPlayerViewModel::setVolume(double volume)
{
    m_volume = std::clamp(volume, 0.0, 1.0);
    Q_EMIT volumeChanged();
    m_player->setVolume(m_volume);
}

void FullPlayerViewModel::reportCoverFailure() const
{
    qCDebug(lcPictures).noquote() << u"Error cargando carátula: "_s + coverUrl().toString();
}

} // namespace sonovela
