#pragma once

#include "core/view_model.h"

#include <QPointer>
#include <QQuickWindow>
#include <QtQmlIntegration>

namespace sonovela {

class DesktopWindow;

// Follows a root window for the services: it is active while it is shown, not minimised, and holds
// the user's focus (itself or one of its dialogs). The services then stop what only moves for the
// eye and tell what happens in the background.
class WindowActivity : public sonovela::ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickWindow *window READ window WRITE setWindow NOTIFY windowChanged)
public:
    using ViewModel::ViewModel;

    QQuickWindow *window() const { return m_window; }
    void setWindow(QQuickWindow *window);

Q_SIGNALS:
    void windowChanged();

protected:
    void start() override;

private:
    void update();

    QPointer<QQuickWindow> m_window;
    DesktopWindow *m_desktopWindow = nullptr;
};

} // namespace sonovela
