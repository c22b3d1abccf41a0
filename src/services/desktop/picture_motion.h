#pragma once

#include "core/container.h"

#include <QObject>

namespace sonovela {

class DesktopWindow;

// Whether what moves only for the eye (the backdrop, a VIP's glow) may move now. Only in the active
// window: a window in the background or minimised draws no frames for them. And only while the
// desktop has not asked for reduced motion: then they show their first picture and stay still.
class PictureMotion : public QObject {
    Q_OBJECT
public:
    explicit PictureMotion(DesktopWindow &window);

    // The desktop's setting; allowed until the desktop says otherwise.
    bool animationsAllowed() const { return m_animationsAllowed; }
    void setAnimationsAllowed(bool allowed);

    bool mayMove() const;

Q_SIGNALS:
    void changed();

private:
    DesktopWindow &m_window;
    bool m_animationsAllowed = true;
};

extern const Provider<PictureMotion> pictureMotionProvider;

} // namespace sonovela
