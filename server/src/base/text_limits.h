#pragma once

#include <QString>

namespace sonovela::server {

// The text itself when it fits in maxLength characters; otherwise a 400 naming the field.
QString limitedText(const QString &key, const QString &value, qsizetype maxLength);

} // namespace sonovela::server
