#pragma once

#include <QString>

// Checks of the collective forms; each yields the message to show, or an empty text.
namespace sonovela::collectiveForm {

QString nameError(const QString &name);
QString keyError(const QString &key);

} // namespace sonovela::collectiveForm
