#include "features/auth/login_view_model.h"

#include "core/core_providers.h"
#include "features/auth/auth_validation.h"
#include "services/auth_notifier.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace sonovela {

void LoginViewModel::start()
{
    m_auth = &container().read(authStateProvider);
    connect(m_auth, &AuthNotifier::serverUnreachableChanged, this, &LoginViewModel::offlineNoticeChanged);
    Q_EMIT offlineNoticeChanged();
}

QString LoginViewModel::offlineNotice() const
{
    return m_auth && m_auth->serverUnreachable() ? u"Sin conexión con el servidor. Reintentando..."_s : QString();
}

void LoginViewModel::setEmail(const QString &email)
{
    if (email == m_email)
        return;
    m_email = email;
    setErrorText({});
    Q_EMIT emailChanged();
}

void LoginViewModel::setPassword(const QString &password)
{
    if (password == m_password)
        return;
    m_password = password;
    setErrorText({});
    Q_EMIT passwordChanged();
}

void LoginViewModel::submit()
{
    if (m_busy || !validate())
        return;
    loginUser();
}

void LoginViewModel::openRegistration()
{
    if (!m_busy)
        container().read(navigatorProvider).push(u"RegisterScreen"_s);
}

bool LoginViewModel::validate()
{
    m_emailError = authValidation::loginEmailError(m_email);
    m_passwordError = authValidation::loginPasswordError(m_password);
    Q_EMIT validated();
    return m_emailError.isEmpty() && m_passwordError.isEmpty();
}

QCoro::Task<void> LoginViewModel::loginUser()
{
    QPointer<LoginViewModel> self(this);
    setBusy(true);
    setErrorText({});
    AuthNotifier &auth = container().read(authStateProvider);
    try {
        co_await auth.login(m_email.trimmed(), m_password.trimmed());
    } catch (...) {
        if (self)
            self->setErrorText(withoutExceptionPrefix(describeException(std::current_exception())));
    }
    if (self)
        self->setBusy(false);
}

void LoginViewModel::setErrorText(const QString &text)
{
    if (text == m_errorText)
        return;
    m_errorText = text;
    Q_EMIT errorTextChanged();
}

void LoginViewModel::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    Q_EMIT busyChanged();
}

} // namespace sonovela
