#pragma once

#include "core/view_model.h"

#include <QtQmlIntegration>

namespace sonovela {

// Hands the app-wide Navigator's requests to the QML page stack that carries them out.
class NavigatorBridge : public sonovela::ViewModel {
    Q_OBJECT
    QML_ELEMENT
public:
    using ViewModel::ViewModel;

    // The page stack closed its top page.
    Q_INVOKABLE void notePageClosed();

Q_SIGNALS:
    void pushRequested(const QString &screen, const QVariantMap &arguments);
    void popRequested();
    void popToFirstRequested();

protected:
    void start() override;
};

} // namespace sonovela
