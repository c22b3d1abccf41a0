#pragma once

#include <QObject>
#include <QUrl>
#include <QtQmlIntegration>

namespace sonovela {

// The debug log of pictures that did not load, for the widgets that show a fallback instead and
// have no view-model of their own to say so.
class PictureLog : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // Writes "<what>: <source>" to the pictures' logging category.
    Q_INVOKABLE void loadFailed(const QString &what, const QUrl &source) const;
};

} // namespace sonovela
