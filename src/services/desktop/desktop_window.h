#pragma once

#include "core/container.h"

#include <QObject>

namespace sonovela {

// The app's main window as the services see it: whether it has the user's attention, and a way to
// bring it forward. The app layer follows the real window and carries out the raise.
class DesktopWindow : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The window is the active one: shown, not minimised, and the one the user works in.
    bool isActive() const { return m_active; }
    void setActive(bool active);

    // Shows the window and gives it the keyboard.
    void raise() { Q_EMIT raiseRequested(); }

Q_SIGNALS:
    void activeChanged();
    void raiseRequested();

private:
    bool m_active = false;
};

extern const Provider<DesktopWindow> desktopWindowProvider;

} // namespace sonovela
