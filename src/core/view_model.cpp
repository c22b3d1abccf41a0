#include "core/view_model.h"

#include <QQmlEngine>

namespace sonovela {

namespace {

const char *const containerProperty = "_sonovelaContainer";

} // namespace

void ViewModel::attach(Container &container)
{
    Q_ASSERT(!m_container);
    m_container = &container;
    start();
}

void ViewModel::setEngineContainer(QQmlEngine &engine, Container &container)
{
    engine.setProperty(containerProperty, QVariant::fromValue(static_cast<void *>(&container)));
}

void ViewModel::componentComplete()
{
    if (m_container)
        return;
    QQmlEngine *engine = qmlEngine(this);
    const QVariant stored = engine ? engine->property(containerProperty) : QVariant();
    if (!stored.isValid())
        qFatal("A view-model was created by an engine without a container");
    attach(*static_cast<Container *>(stored.value<void *>()));
}

} // namespace sonovela
