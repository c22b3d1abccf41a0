#include "features/auth/auth_validation.h"

using namespace Qt::StringLiterals;

namespace sonovela::authValidation {

QString loginEmailError(const QString &email)
{
    const QString trimmed = email.trimmed();
    return trimmed.isEmpty() || !trimmed.contains(u'@') ? u"Por favor, introduce un email válido"_s : QString();
}

QString loginPasswordError(const QString &password)
{
    return password.trimmed().isEmpty() ? u"Por favor, introduce tu contraseña"_s : QString();
}

QString usernameError(const QString &username)
{
    const QString trimmed = username.trimmed();
    if (trimmed.isEmpty())
        return u"Introduce un nombre de usuario"_s;
    if (trimmed.size() < 3)
        return u"Mínimo 3 caracteres"_s;
    return {};
}

QString registrationEmailError(const QString &email)
{
    const QString trimmed = email.trimmed();
    if (trimmed.isEmpty())
        return u"Introduce tu email"_s;
    if (!trimmed.contains(u'@') || !trimmed.contains(u'.'))
        return u"Email no válido"_s;
    return {};
}

QString registrationPasswordError(const QString &password)
{
    const QString trimmed = password.trimmed();
    if (trimmed.isEmpty())
        return u"Introduce una contraseña"_s;
    if (trimmed.size() < 6)
        return u"Mínimo 6 caracteres"_s;
    return {};
}

QString confirmationError(const QString &confirmation, const QString &password)
{
    // Only a confirmation with no characters at all counts as missing; blanks are compared trimmed.
    if (confirmation.isEmpty())
        return u"Confirma tu contraseña"_s;
    if (confirmation.trimmed() != password.trimmed())
        return u"Las contraseñas no coinciden"_s;
    return {};
}

} // namespace sonovela::authValidation
