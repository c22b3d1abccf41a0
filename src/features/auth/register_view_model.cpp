#include "features/auth/register_view_model.h"

#include "core/core_providers.h"
#include "features/auth/auth_validation.h"
#include "services/auth_notifier.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace sonovela {

void RegisterViewModel::submit()
{
    if (m_busy || !validate())
        return;
    registerUser();
}

bool RegisterViewModel::validate()
{
    m_usernameError = authValidation::usernameError(m_username);
    m_emailError = authValidation::registrationEmailError(m_email);
    m_passwordError = authValidation::registrationPasswordError(m_password);
    m_confirmationError = authValidation::confirmationError(m_confirmation, m_password);
    Q_EMIT validated();
    return m_usernameError.isEmpty() && m_emailError.isEmpty() && m_passwordError.isEmpty() && m_confirmationError.isEmpty();
}

QCoro::Task<void> RegisterViewModel::registerUser()
{
    QPointer<RegisterViewModel> self(this);
    // Taken before the request: the outcome is reported through them after the await.
    Messenger &messenger = container().read(messengerProvider);
    Navigator &navigator = container().read(navigatorProvider);
    setBusy(true);
    const RegistrationResult result = co_await container()
                                          .read(authStateProvider)
                                          .registerUser(m_username.trimmed(), m_email.trimmed(), m_password.trimmed(), m_isDj);
    if (!self)
        co_return;
    setBusy(false);
    if (result.success) {
        messenger.show(result.message.isEmpty() ? u"¡Registro exitoso! Por favor, inicia sesión."_s : result.message,
                       Messenger::Kind::Success, successMessageMs);
        navigator.pop();
    } else {
        messenger.show(result.message.isEmpty() ? u"Error en el registro."_s : result.message, Messenger::Kind::Failure);
    }
}

void RegisterViewModel::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    Q_EMIT busyChanged();
}

} // namespace sonovela
