#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

namespace sonovela {

// App-wide navigation requests; the root page stack carries them out.
class Navigator : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // `screen` names a QML screen of the app's module (for example "RegisterScreen").
    void push(const QString &screen, const QVariantMap &arguments = {});
    void pop();
    void popToFirst();

Q_SIGNALS:
    void pushRequested(const QString &screen, const QVariantMap &arguments);
    void popRequested();
    void popToFirstRequested();
};

} // namespace sonovela
