#pragma once

#include "core/container.h"

#include <QObject>
#include <QQmlParserStatus>

class QQmlEngine;

namespace sonovela {

// Base of the C++ side of every screen, dialog or control with behaviour. Declared in QML, it
// finds the container of its engine when the component completes; tests attach one directly.
// It lives exactly as long as its QML item, so coroutines must re-check a QPointer after co_await.
// Classes for QML name their base with its namespace (`public sonovela::ViewModel`): Qt 6.4's type
// registrar finds a base class only by its name as written, and qmllint then knows what it inherits.
class ViewModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
public:
    using QObject::QObject;

    // Binds to a container and starts; once only.
    void attach(Container &container);
    bool isAttached() const { return m_container != nullptr; }

    // Makes `container` the one that view-models created by `engine` attach to.
    static void setEngineContainer(QQmlEngine &engine, Container &container);

    void classBegin() override {}
    void componentComplete() override;

protected:
    Container &container() const { return *m_container; }
    // Subscribes to entries and reads initial values; called once the container is known.
    virtual void start() = 0;

private:
    Container *m_container = nullptr;
};

} // namespace sonovela
