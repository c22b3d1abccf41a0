#include "screen_harness.h"

#include "app/qml_engine_setup.h"

#include <QAccessible>
#include <QJsonArray>
#include <QJsonDocument>
#include <QQmlComponent>
#include <QTest>
#include <QtQuickTest/quicktest.h>

using namespace Qt::StringLiterals;

namespace sonovela::testing {

ScreenHarness::ScreenHarness(Container &container)
{
    prepareQmlEngine(m_engine, container);
}

ScreenHarness::~ScreenHarness()
{
    // View-models go before the engine and the container they use.
    m_window.reset();
}

QQuickItem *ScreenHarness::showScreen(const QString &type, const QVariantMap &properties)
{
    QString assignments;
    for (auto property = properties.cbegin(); property != properties.cend(); ++property) {
        const QByteArray json =
            QJsonDocument(QJsonArray{QJsonValue::fromVariant(property.value())}).toJson(QJsonDocument::Compact);
        assignments += property.key() + u": "_s + QString::fromUtf8(json.mid(1, json.size() - 2)) + u"; "_s;
    }
    const QString source = u"import QtQuick\nimport Sonovela\nAppWindow { %1 { %2objectName: \"screenUnderTest\"; "
                           u"anchors.fill: parent; focus: true } }"_s.arg(type, assignments);
    if (!create(source.toUtf8()))
        return nullptr;
    return findItem(m_window.get(), u"screenUnderTest"_s);
}

QQuickWindow *ScreenHarness::showRootView(const QString &type)
{
    return create((u"import Sonovela\n"_s + type + u" {}"_s).toUtf8());
}

QQuickWindow *ScreenHarness::create(const QByteArray &source)
{
    QQmlComponent component(&m_engine);
    component.setData(source, QUrl(u"qrc:/screen-test.qml"_s));
    std::unique_ptr<QObject> object(component.create());
    auto *window = qobject_cast<QQuickWindow *>(object.get());
    if (!window) {
        qWarning().noquote() << component.errorString();
        return nullptr;
    }
    object.release();
    m_window.reset(window);
    window->show();
    window->requestActivate();
    if (!QTest::qWaitForWindowExposed(window) || !QTest::qWaitForWindowActive(window))
        qWarning("The window under test was not shown");
    return window;
}

void typeText(QWindow *window, QStringView text)
{
    for (const QChar character : text)
        QTest::keyClick(window, character.toLatin1());
}

void click(QQuickWindow *window, QQuickItem *item)
{
    // An item that has just appeared is placed by its layout at the next polish; until then it may
    // sit on top of another control.
    if (!QQuickTest::qWaitForPolish(window))
        qWarning("The window under test did not settle before the click");
    QTest::mouseClick(window, Qt::LeftButton, {}, item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
}

void scrollIntoView(QQuickItem *item)
{
    QQuickItem *flickable = item->parentItem();
    while (flickable && !flickable->inherits("QQuickFlickable"))
        flickable = flickable->parentItem();
    if (!flickable)
        return;
    // The item's place is known once the layouts have settled.
    if (!QQuickTest::qWaitForPolish(item->window()))
        qWarning("The window under test did not settle before scrolling");
    QQuickItem *content = flickable->property("contentItem").value<QQuickItem *>();
    const qreal top = item->mapToItem(content, QPointF()).y();
    const qreal contentY = flickable->property("contentY").toReal();
    if (top < contentY || top + item->height() > contentY + flickable->height())
        flickable->setProperty("contentY", top + item->height() / 2 - flickable->height() / 2);
    if (!QQuickTest::qWaitForPolish(item->window()))
        qWarning("The window under test did not settle after scrolling");
}

QQuickItem *findItem(const QObject *root, const QString &objectName)
{
    if (auto *found = root->findChild<QQuickItem *>(objectName))
        return found;
    // Items made by repeaters and loaders are not QObject children of their visual parent.
    QList<QQuickItem *> children;
    if (auto *window = qobject_cast<const QQuickWindow *>(root))
        children = {window->contentItem()};
    else if (auto *item = qobject_cast<const QQuickItem *>(root))
        children = item->childItems();
    for (QQuickItem *child : children) {
        if (child->objectName() == objectName)
            return child;
        if (QQuickItem *found = findItem(child, objectName))
            return found;
    }
    return nullptr;
}

bool isOfType(const QObject *object, QStringView type)
{
    // Objects made from a QML file carry its name in their class name ("LoginScreen_QMLTYPE_12"), and
    // a type built on another file's type has that one among its super classes.
    for (const QMetaObject *meta = object->metaObject(); meta; meta = meta->superClass()) {
        const QString className = QString::fromLatin1(meta->className());
        if (className == type || className.startsWith(type.toString() + u"_QML"_s))
            return true;
    }
    return false;
}

QObject *findByType(QObject *root, QStringView type)
{
    if (isOfType(root, type))
        return root;
    for (QObject *child : root->children()) {
        if (QObject *found = findByType(child, type))
            return found;
    }
    if (auto *item = qobject_cast<QQuickItem *>(root)) {
        for (QQuickItem *child : item->childItems()) {
            if (QObject *found = findByType(child, type))
                return found;
        }
    }
    return nullptr;
}

QList<QQuickItem *> shownRows(QQuickItem *listView)
{
    QList<QQuickItem *> rows;
    const int count = listView->property("count").toInt();
    for (int row = 0; row < count; ++row) {
        QQuickItem *item = nullptr;
        QMetaObject::invokeMethod(listView, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, row));
        if (item)
            rows << item;
    }
    return rows;
}

bool showsText(QQuickItem *root, const QString &text)
{
    if (root->isVisible() && root->opacity() > 0 && root->property("text").toString() == text)
        return true;
    const auto children = root->childItems();
    return std::any_of(children.begin(), children.end(), [&](QQuickItem *child) { return showsText(child, text); });
}

// Whether screen readers are told to pass over the item (Accessible.ignored), which its attached
// object, a child of the item, says.
static bool isIgnoredByReaders(const QQuickItem *item)
{
    for (const QObject *child : item->children()) {
        if (child->inherits("QQuickAccessibleAttached"))
            return child->property("ignored").toBool();
    }
    return false;
}

QList<QQuickItem *> visibleControls(QQuickItem *root)
{
    static const QList<QAccessible::Role> controlRoles{QAccessible::Button, QAccessible::EditableText, QAccessible::PageTab,
                                                       QAccessible::CheckBox};
    QList<QQuickItem *> controls;
    if (!root->isVisible())
        return controls;
    // Pages report themselves as tabs; only the navigation bar's tabs are controls.
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(root);
    if (accessible && controlRoles.contains(accessible->role()) && !root->inherits("QQuickPage") && !isIgnoredByReaders(root))
        controls << root;
    for (QQuickItem *child : root->childItems())
        controls << visibleControls(child);
    return controls;
}

QStringList controlsWithoutAccessibleName(QQuickItem *root)
{
    QStringList unnamed;
    for (QQuickItem *control : visibleControls(root)) {
        if (QAccessible::queryAccessibleInterface(control)->text(QAccessible::Name).isEmpty())
            unnamed << QString::fromLatin1(control->metaObject()->className()) + u' ' + control->objectName();
    }
    return unnamed;
}

} // namespace sonovela::testing
