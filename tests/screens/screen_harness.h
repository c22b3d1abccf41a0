#pragma once

#include "core/container.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QVariantMap>

#include <memory>

namespace sonovela::testing {

// Loads the app's real QML offscreen against a test container, as the app does.
class ScreenHarness {
public:
    explicit ScreenHarness(Container &container);
    ~ScreenHarness();
    ScreenHarness(const ScreenHarness &) = delete;
    ScreenHarness &operator=(const ScreenHarness &) = delete;

    // Shows a type of the Sonovela module (a screen) filling the app's themed window, focused, with
    // `properties` set as a pusher sets them (values written as JSON).
    // Returns nullptr, with the QML errors logged, when it cannot be built.
    QQuickItem *showScreen(const QString &type, const QVariantMap &properties = {});
    // Shows a root view of the Sonovela module (a window type such as MyApp).
    QQuickWindow *showRootView(const QString &type);

    QQuickWindow *window() const { return m_window.get(); }
    QQmlEngine &engine() { return m_engine; }

private:
    QQuickWindow *create(const QByteArray &source);

    QQmlEngine m_engine;
    std::unique_ptr<QQuickWindow> m_window;
};

// Types plain ASCII text into the window's focused item, key by key.
void typeText(QWindow *window, QStringView text);
// Clicks the centre of `item`.
void click(QQuickWindow *window, QQuickItem *item);

// The first item below `root` with this object name, or nullptr.
QQuickItem *findItem(const QObject *root, const QString &objectName);
// Whether `object` is made from the QML type `type` or from a type built on it.
bool isOfType(const QObject *object, QStringView type);
// The first object below `root` (or root itself) of the QML type `type`, or nullptr.
QObject *findByType(QObject *root, QStringView type);
// The delegates a list view has built for its rows, in row order. Rows it dropped (kept aside for
// reuse, still "visible" though not drawn) are not among them.
QList<QQuickItem *> shownRows(QQuickItem *listView);
// Whether a visible item below `root` shows exactly `text`.
bool showsText(QQuickItem *root, const QString &text);
// The visible buttons, fields, tabs and switches below `root`.
QList<QQuickItem *> visibleControls(QQuickItem *root);
// The visible controls below `root` that have no accessible name.
QStringList controlsWithoutAccessibleName(QQuickItem *root);

} // namespace sonovela::testing
