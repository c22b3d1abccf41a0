#include "app/graphics_driver_preload.h"

#include <QOpenGLContext>
#include <QQuickWindow>

namespace sonovela {

GraphicsDriverPreload::GraphicsDriverPreload()
{
    if (QQuickWindow::graphicsApi() != QSGRendererInterface::OpenGL)
        return;
    m_thread = std::jthread([] {
        // Making a context is what loads the driver; none is ever made current here.
        QOpenGLContext context;
        context.create();
    });
}

GraphicsDriverPreload::~GraphicsDriverPreload() = default;

} // namespace sonovela
