#include "base/text_limits.h"

#include "base/api_error.h"

using namespace Qt::StringLiterals;

namespace sonovela::server {

QString limitedText(const QString &key, const QString &value, qsizetype maxLength)
{
    if (value.size() > maxLength)
        throw ApiError::badRequest(u"El campo \"%1\" no puede superar los %2 caracteres."_s.arg(key).arg(maxLength));
    return value;
}

} // namespace sonovela::server
