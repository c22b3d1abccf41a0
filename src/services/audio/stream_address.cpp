#include "services/audio/stream_address.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace sonovela {

bool isStreamAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == u"http"_s || scheme == u"https"_s);
}

QString withoutAddresses(QString text)
{
    static const QRegularExpression address(uR"([a-z][a-z0-9+.-]*://[^\s"'<>]+)"_s, QRegularExpression::CaseInsensitiveOption);
    return text.replace(address, u"[dirección]"_s);
}

} // namespace sonovela
