#include "widgets/picture_log.h"

#include "core/logging_categories.h"

using namespace Qt::StringLiterals;

namespace sonovela {

void PictureLog::loadFailed(const QString &what, const QUrl &source) const
{
    qCDebug(lcPictures).noquote() << what + u": "_s + source.toString();
}

} // namespace sonovela
