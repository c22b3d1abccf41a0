#include "services/desktop/desktop_window.h"

namespace sonovela {

const Provider<DesktopWindow> desktopWindowProvider{"desktopWindowProvider",
                                                    [](Container &) { return std::make_unique<DesktopWindow>(); }};

void DesktopWindow::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    Q_EMIT activeChanged();
}

} // namespace sonovela
