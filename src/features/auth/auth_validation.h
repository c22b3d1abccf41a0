#pragma once

#include <QString>

// Checks of the sign-in and registration forms; each yields the message to show, or an empty text.
namespace sonovela::authValidation {

QString loginEmailError(const QString &email);
QString loginPasswordError(const QString &password);

QString usernameError(const QString &username);
QString registrationEmailError(const QString &email);
QString registrationPasswordError(const QString &password);
QString confirmationError(const QString &confirmation, const QString &password);

} // namespace sonovela::authValidation
