#include "app/desktop_window_bridge.h"

#include "services/desktop/desktop_window.h"
#include "services/desktop/orderly_quit.h"

namespace sonovela {

void DesktopWindowBridge::start()
{
    m_quit = &container().read(orderlyQuitProvider);
    connect(&container().read(desktopWindowProvider), &DesktopWindow::raiseRequested, this, &DesktopWindowBridge::raiseRequested);
    connect(m_quit, &OrderlyQuit::readyToQuit, this, [this] {
        m_mayClose = true;
        Q_EMIT mayCloseChanged();
    });
}

void DesktopWindowBridge::quit()
{
    if (m_quit)
        m_quit->quit();
}

} // namespace sonovela
