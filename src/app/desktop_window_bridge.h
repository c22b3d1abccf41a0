#pragma once

#include "core/view_model.h"

#include <QtQmlIntegration>

namespace sonovela {

class OrderlyQuit;

// Joins the root window to the desktop services: carries out their requests to bring it forward,
// and quits the normal way (Ctrl+Q, closing the window).
class DesktopWindowBridge : public sonovela::ViewModel {
    Q_OBJECT
    QML_ELEMENT
    // True once playback has stopped and its reports went out: the window may close now.
    Q_PROPERTY(bool mayClose READ mayClose NOTIFY mayCloseChanged)
public:
    using ViewModel::ViewModel;

    bool mayClose() const { return m_mayClose; }

    Q_INVOKABLE void quit();

Q_SIGNALS:
    void raiseRequested();
    void mayCloseChanged();

protected:
    void start() override;

private:
    OrderlyQuit *m_quit = nullptr;
    bool m_mayClose = false;
};

} // namespace sonovela
