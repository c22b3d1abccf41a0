#pragma once

#include "core/view_model.h"

#include <QtQmlIntegration>

namespace sonovela {

class PlayerNotifier;

// For the main window: whether a session is current (the mini player exists only then) and the
// Space key's play/pause.
class NowPlayingViewModel : public sonovela::ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool hasSession READ hasSession NOTIFY hasSessionChanged)
public:
    using ViewModel::ViewModel;

    bool hasSession() const { return m_hasSession; }

    // Pauses or resumes the current session; nothing without one.
    Q_INVOKABLE void togglePlayPause();

Q_SIGNALS:
    void hasSessionChanged();

protected:
    void start() override;

private:
    void update();

    PlayerNotifier *m_player = nullptr;
    bool m_hasSession = false;
};

} // namespace sonovela
