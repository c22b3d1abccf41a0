#pragma once

#include "services/desktop/mpris_track.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>

#include <optional>

namespace sonovela {

class PlayerNotifier;

// The MPRIS "org.mpris.MediaPlayer2.Player" interface over the player controller. Its commands
// make the same player calls, under the same rules, as the window's buttons. Member names are the
// D-Bus names the interface prescribes.
class MprisPlayerAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
    Q_PROPERTY(QString LoopStatus READ loopStatus WRITE setLoopStatus)
    Q_PROPERTY(double Rate READ rate WRITE setRate)
    Q_PROPERTY(double MinimumRate READ rate)
    Q_PROPERTY(double MaximumRate READ rate)
    Q_PROPERTY(bool Shuffle READ shuffle WRITE setShuffle)
    Q_PROPERTY(QVariantMap Metadata READ metadata)
    Q_PROPERTY(double Volume READ volume WRITE setVolume)
    Q_PROPERTY(qlonglong Position READ position)
    Q_PROPERTY(bool CanGoNext READ canGoNext)
    Q_PROPERTY(bool CanGoPrevious READ canGoPrevious)
    Q_PROPERTY(bool CanPlay READ canPlay)
    Q_PROPERTY(bool CanPause READ canPause)
    Q_PROPERTY(bool CanSeek READ canSeek)
    Q_PROPERTY(bool CanControl READ canControl)
public:
    static constexpr auto interfaceName = "org.mpris.MediaPlayer2.Player";

    MprisPlayerAdaptor(QObject *exported, PlayerNotifier &player);

    // From now on every change of a property is announced on `bus` at `objectPath`.
    void announceChangesOn(const QDBusConnection &bus, const QString &objectPath);

    QString playbackStatus() const;
    QString loopStatus() const;
    void setLoopStatus(const QString &status);
    // Sessions play at their own speed only, in their list's order.
    double rate() const { return 1.0; }
    void setRate(double) {}
    bool shuffle() const { return false; }
    void setShuffle(bool) {}
    QVariantMap metadata() const;
    double volume() const;
    void setVolume(double volume);
    qlonglong position() const;
    bool canGoNext() const;
    bool canGoPrevious() const;
    bool canPlay() const;
    bool canPause() const;
    bool canSeek() const;
    bool canControl() const { return true; }

public Q_SLOTS:
    void Play();
    void Pause();
    void PlayPause();
    void Stop();
    void Next();
    void Previous();
    void Seek(qlonglong offset);
    void SetPosition(const QDBusObjectPath &trackId, qlonglong position);
    // Refused: the caller (`message`) gets an error.
    void OpenUri(const QString &uri, const QDBusMessage &message);

Q_SIGNALS:
    void Seeked(qlonglong position);

private:
    // The announced properties (all but Position, which clients follow through Seeked).
    struct Snapshot {
        QString playbackStatus;
        QString loopStatus;
        std::optional<mpris::Track> track;
        double volume = 1.0;
        bool canGoNext = false;
        bool canGoPrevious = false;
        bool canPlay = false;
        bool canPause = false;
        bool canSeek = false;
        bool operator==(const Snapshot &) const = default;
    };

    Snapshot snapshot() const;
    void announceChanges();

    PlayerNotifier &m_player;
    Snapshot m_announced;
    std::optional<QDBusConnection> m_bus;
    QString m_objectPath;
};

} // namespace sonovela
