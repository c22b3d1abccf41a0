#pragma once

#include "core/view_model.h"

#include <QUrl>
#include <QtQmlIntegration>

namespace sonovela {

class PlayerNotifier;

// The compact player bar above the tabs: the current session, a call to vote once it is votable,
// play/pause and stop; a tap opens the full player.
class MiniPlayerViewModel : public sonovela::ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Leading leading READ leading NOTIFY viewChanged)
    Q_PROPERTY(QUrl artUrl READ artUrl NOTIFY viewChanged)
    Q_PROPERTY(QString title READ title NOTIFY viewChanged)
    Q_PROPERTY(QString secondLine READ secondLine NOTIFY viewChanged)
    Q_PROPERTY(bool callsToVote READ callsToVote NOTIFY viewChanged)
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY viewChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY viewChanged)
    Q_PROPERTY(QString votableSessionId READ votableSessionId NOTIFY viewChanged)
public:
    enum class Leading { QuestionMark, OutlinedStar, MusicNote, Picture };
    Q_ENUM(Leading)

    using ViewModel::ViewModel;

    Leading leading() const { return m_view.leading; }
    QUrl artUrl() const { return m_view.artUrl; }
    QString title() const { return m_view.title; }
    QString secondLine() const { return m_view.secondLine; }
    bool callsToVote() const { return m_view.votable; }
    bool isPlaying() const { return m_view.isPlaying; }
    bool isLoading() const { return m_view.isLoading; }
    // Empty unless the current session is votable.
    QString votableSessionId() const { return m_view.votableSessionId; }

    Q_INVOKABLE void togglePlayPause();
    // The bar's close button: stops playback, so the bar goes away.
    Q_INVOKABLE void stopPlayback();
    Q_INVOKABLE void openFullPlayer();
    Q_INVOKABLE void reportArtFailure() const;

Q_SIGNALS:
    void viewChanged();

protected:
    void start() override;

private:
    // What the bar shows; position events leave it unchanged, so they cost no redraw.
    struct View {
        Leading leading = Leading::MusicNote;
        QUrl artUrl;
        QString title;
        QString secondLine;
        bool votable = false;
        bool isPlaying = false;
        bool isLoading = false;
        QString votableSessionId;
        bool operator==(const View &) const = default;
    };

    void update();

    PlayerNotifier *m_player = nullptr;
    View m_view;
};

} // namespace sonovela
