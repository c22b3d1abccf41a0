#pragma once

#include "core/async_value.h"

#include <QObject>
#include <QtQmlIntegration>

namespace sonovela {

// What a list screen shows in place of its rows: a spinner, the failure, the empty text, or the rows.
namespace ListStatus {
Q_NAMESPACE
QML_ELEMENT

enum Value { Loading, Error, Empty, Ready };
Q_ENUM_NS(Value)

// A refetch keeps showing the rows it replaces; only a first load shows the spinner.
template<typename List>
Value of(const AsyncValue<List> &value)
{
    if (value.hasError())
        return Error;
    if (!value.value())
        return Loading;
    return value.value()->isEmpty() ? Empty : Ready;
}

} // namespace ListStatus

} // namespace sonovela
