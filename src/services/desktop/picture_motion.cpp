#include "services/desktop/picture_motion.h"

#include "services/desktop/desktop_window.h"

namespace sonovela {

const Provider<PictureMotion> pictureMotionProvider{
    "pictureMotionProvider",
    [](Container &container) { return std::make_unique<PictureMotion>(container.read(desktopWindowProvider)); }};

PictureMotion::PictureMotion(DesktopWindow &window) : m_window(window)
{
    connect(&window, &DesktopWindow::activeChanged, this, &PictureMotion::changed);
}

void PictureMotion::setAnimationsAllowed(bool allowed)
{
    if (allowed == m_animationsAllowed)
        return;
    m_animationsAllowed = allowed;
    Q_EMIT changed();
}

bool PictureMotion::mayMove() const
{
    return m_window.isActive() && m_animationsAllowed;
}

} // namespace sonovela
