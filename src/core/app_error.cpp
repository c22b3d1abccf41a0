#include "core/app_error.h"

using namespace Qt::StringLiterals;

namespace sonovela {

const char *AppError::what() const noexcept
{
    m_what = text().toUtf8();
    return m_what.constData();
}

QString describeException(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const AppError &appError) {
        return appError.text();
    } catch (const std::exception &other) {
        return QString::fromUtf8(other.what());
    } catch (...) {
        return u"Ocurrió un error inesperado."_s;
    }
}

QString withoutExceptionPrefix(const QString &text)
{
    static const QString prefix = u"Exception: "_s;
    const qsizetype at = text.indexOf(prefix);
    if (at < 0)
        return text;
    QString result = text;
    return result.remove(at, prefix.size());
}

} // namespace sonovela
