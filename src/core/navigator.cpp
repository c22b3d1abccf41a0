#include "core/navigator.h"

namespace sonovela {

void Navigator::push(const QString &screen, const QVariantMap &arguments)
{
    Q_EMIT pushRequested(screen, arguments);
}

void Navigator::pop()
{
    Q_EMIT popRequested();
}

void Navigator::popToFirst()
{
    Q_EMIT popToFirstRequested();
}

} // namespace sonovela
