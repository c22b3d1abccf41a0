#include "features/profile/password_change_view_model.h"

#include "core/core_providers.h"
#include "services/auth_notifier.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace sonovela {

void PasswordChangeViewModel::setCurrentPassword(const QString &password)
{
    if (password == m_currentPassword)
        return;
    m_currentPassword = password;
    Q_EMIT fieldsChanged();
}

void PasswordChangeViewModel::setNewPassword(const QString &password)
{
    if (password == m_newPassword)
        return;
    m_newPassword = password;
    Q_EMIT fieldsChanged();
}

void PasswordChangeViewModel::setConfirmPassword(const QString &password)
{
    if (password == m_confirmPassword)
        return;
    m_confirmPassword = password;
    Q_EMIT fieldsChanged();
}

void PasswordChangeViewModel::setProfileSaving(bool saving)
{
    if (saving == m_profileSaving)
        return;
    m_profileSaving = saving;
    Q_EMIT stateChanged();
}

void PasswordChangeViewModel::submit()
{
    if (canSubmit() && validate())
        changePassword();
}

bool PasswordChangeViewModel::validate()
{
    // Spaces count: nothing is trimmed.
    m_currentPasswordError = m_currentPassword.isEmpty() ? u"Por favor, introduce tu contraseña actual."_s : QString();
    if (m_newPassword.isEmpty())
        m_newPasswordError = u"Por favor, introduce una nueva contraseña."_s;
    else if (m_newPassword.size() < minPasswordLength)
        m_newPasswordError = u"Debe tener al menos 6 caracteres."_s;
    else
        m_newPasswordError.clear();
    m_confirmPasswordError = m_confirmPassword != m_newPassword ? u"Las contraseñas no coinciden."_s : QString();
    Q_EMIT validated();
    return m_currentPasswordError.isEmpty() && m_newPasswordError.isEmpty() && m_confirmPasswordError.isEmpty();
}

QCoro::Task<void> PasswordChangeViewModel::changePassword()
{
    Q_EMIT focusReleaseRequested();
    setChanging(true);
    QPointer<PasswordChangeViewModel> self(this);
    // Taken before the request and used for both outcomes.
    Messenger &messenger = container().read(messengerProvider);
    AuthNotifier &auth = container().read(authStateProvider);
    const QString currentPassword = m_currentPassword;
    const QString newPassword = m_newPassword;
    try {
        co_await auth.changePassword(currentPassword, newPassword);
        messenger.show(u"¡Contraseña cambiada con éxito!"_s, Messenger::Kind::Success);
        if (self) {
            m_currentPassword.clear();
            m_newPassword.clear();
            m_confirmPassword.clear();
            Q_EMIT fieldsChanged();
            Q_EMIT validated();
        }
    } catch (...) {
        messenger.show(u"Error: "_s + withoutExceptionPrefix(describeException(std::current_exception())),
                       Messenger::Kind::Failure);
    }
    if (self)
        setChanging(false);
}

void PasswordChangeViewModel::setChanging(bool changing)
{
    m_isChanging = changing;
    Q_EMIT stateChanged();
}

} // namespace sonovela
