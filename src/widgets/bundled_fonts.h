#pragma once

#include <QObject>
#include <QString>
#include <QtQmlIntegration>

namespace sonovela {

// Registers the icon font shipped in the binary; call before anything is drawn.
void registerIconFont();

// The code font shipped in the binary, registered on first use: only the started-sessions list
// shows it, so a start that never opens it never loads it.
class CodeFont : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString family READ family CONSTANT)
public:
    using QObject::QObject;

    static QString family();
};

} // namespace sonovela
