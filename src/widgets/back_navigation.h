#pragma once

#include "core/view_model.h"

#include <QtQmlIntegration>

namespace sonovela {

// The back arrow of a pushed page: closes the page through the app-wide Navigator.
class BackNavigation : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
public:
    using ViewModel::ViewModel;

    Q_INVOKABLE void back();

protected:
    void start() override {}
};

} // namespace sonovela
