#include "features/collectives/collective_form.h"

using namespace Qt::StringLiterals;

namespace sonovela::collectiveForm {

QString nameError(const QString &name)
{
    return name.trimmed().isEmpty() ? u"El nombre es obligatorio."_s : QString();
}

QString keyError(const QString &key)
{
    return key.trimmed().isEmpty() ? u"La clave es obligatoria."_s : QString();
}

} // namespace sonovela::collectiveForm
