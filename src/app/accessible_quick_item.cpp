#include "app/accessible_quick_item.h"

#include <QAccessible>
#include <QQuickItem>
#include <QtQuick/private/qaccessiblequickitem_p.h>
#include <QtQuick/private/qquickitem_p.h>

using namespace Qt::StringLiterals;

namespace sonovela {

namespace {

class AccessibleQuickItem : public QAccessibleQuickItem {
public:
    explicit AccessibleQuickItem(QQuickItem *item) : QAccessibleQuickItem(item)
    {
        // A reader keeps the states it was told; tell it when this one changes.
        QObject::connect(item, &QQuickItem::enabledChanged, item, [item] {
            QAccessible::State changed;
            changed.disabled = true;
            QAccessibleStateChangeEvent event(item, changed);
            QAccessible::updateAccessibility(&event);
        });
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleQuickItem::state();
        if (!item()->isEnabled()) {
            state.disabled = true;
            state.focusable = false;
        }
        return state;
    }

    // A slider names its range `from` and `to`; Qt 6.4 reads `minimumValue` and `maximumValue`.
    QVariant minimumValue() const override { return rangeEnd("from", "minimumValue"); }
    QVariant maximumValue() const override { return rangeEnd("to", "maximumValue"); }

private:
    QVariant rangeEnd(const char *controlName, const char *itemName) const
    {
        const QVariant value = item()->property(controlName);
        return value.isValid() ? value : item()->property(itemName);
    }
};

// Quick's own factory answers for the class name "QQuickItem"; installed later, this one is asked first.
QAccessibleInterface *createAccessibleQuickItem(const QString &className, QObject *object)
{
    if (className != "QQuickItem"_L1)
        return nullptr;
    auto *item = qobject_cast<QQuickItem *>(object);
    if (!item || !QQuickItemPrivate::get(item)->isAccessible)
        return nullptr;
    return new AccessibleQuickItem(item);
}

} // namespace

void installAccessibleQuickItems()
{
    static const bool installed = [] {
        QAccessible::installFactory(createAccessibleQuickItem);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace sonovela
