#pragma once

#include "core/view_model.h"
#include "services/auth_notifier.h"

#include <QtQmlIntegration>

namespace sonovela {

// Chooses the root screen from the authentication status.
class AuthGate : public sonovela::ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Home home READ home NOTIFY homeChanged)
public:
    enum class Home { Loading, Login, Main };
    Q_ENUM(Home)

    using ViewModel::ViewModel;

    static Home homeFor(AuthStatus status);

    Home home() const { return m_home; }

Q_SIGNALS:
    void homeChanged();

protected:
    void start() override;

private:
    void update();

    AuthNotifier *m_auth = nullptr;
    Home m_home = Home::Loading;
};

} // namespace sonovela
