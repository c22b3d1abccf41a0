#include "domain/drive_folder.h"

#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace sonovela::server {

namespace {

// Also what makes a folder id safe as a single path segment under the drive root.
bool isFolderId(const QString &text)
{
    static const QRegularExpression shape(u"^[A-Za-z0-9_-]{1,128}$"_s);
    return shape.match(text).hasMatch();
}

} // namespace

std::optional<QString> driveFolderId(const QString &link)
{
    if (isFolderId(link))
        return link;
    const QUrl url(link, QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != u"https"_s && url.scheme() != u"http"_s) || url.host().isEmpty())
        return std::nullopt;
    const QStringList segments = url.path().split(u'/', Qt::SkipEmptyParts);
    const qsizetype folders = segments.indexOf(u"folders"_s);
    const QString id = folders >= 0 && folders + 1 < segments.size()
        ? segments[folders + 1]
        : QUrlQuery(url).queryItemValue(u"id"_s);
    return isFolderId(id) ? std::optional(id) : std::nullopt;
}

} // namespace sonovela::server
