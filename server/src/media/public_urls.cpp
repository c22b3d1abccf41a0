#include "media/public_urls.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace sonovela::server {

QString PublicUrls::picture(const QString &fileName) const
{
    return m_base + u"/media/pictures/"_s + fileName;
}

QString PublicUrls::achievementIcon(qint64 achievementId) const
{
    return m_base + u"/media/achievements/%1.svg"_s.arg(achievementId);
}

QString PublicUrls::stream(const QString &driveFileId, qint64 expiresAt, const QString &signature) const
{
    return m_base + u"/media/stream/%1/%2/"_s.arg(expiresAt).arg(signature)
           + QString::fromLatin1(QUrl::toPercentEncoding(driveFileId));
}

} // namespace sonovela::server
