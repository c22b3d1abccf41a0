#include "app/window_activity.h"

#include "services/desktop/desktop_window.h"

namespace sonovela {

void WindowActivity::start()
{
    m_desktopWindow = &container().read(desktopWindowProvider);
    update();
}

void WindowActivity::setWindow(QQuickWindow *window)
{
    if (window == m_window)
        return;
    if (m_window)
        disconnect(m_window, nullptr, this, nullptr);
    m_window = window;
    if (m_window) {
        connect(m_window, &QWindow::activeChanged, this, &WindowActivity::update);
        connect(m_window, &QWindow::visibilityChanged, this, &WindowActivity::update);
    }
    update();
    Q_EMIT windowChanged();
}

void WindowActivity::update()
{
    if (!m_desktopWindow)
        return;
    const bool shown = m_window && m_window->visibility() != QWindow::Minimized && m_window->visibility() != QWindow::Hidden;
    m_desktopWindow->setActive(shown && m_window->isActive());
}

} // namespace sonovela
