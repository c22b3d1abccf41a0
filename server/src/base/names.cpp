#include "base/names.h"

#include <QList>

namespace sonovela::server {

QString normalisedName(const QString &name)
{
    return name.normalized(QString::NormalizationForm_C).trimmed();
}

bool hasInvisibleCharacters(const QString &name)
{
    if (!name.isValidUtf16())
        return true;
    for (const uint codePoint : name.toUcs4()) {
        switch (QChar::category(codePoint)) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Other_Surrogate:
        case QChar::Other_PrivateUse:
        case QChar::Other_NotAssigned:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            return true;
        default:
            break;
        }
    }
    return false;
}

QString nameKey(const QString &name)
{
    return normalisedName(name).toCaseFolded();
}

} // namespace sonovela::server
