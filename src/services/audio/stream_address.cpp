#include "services/audio/stream_address.h"

using namespace Qt::StringLiterals;

namespace sonovela {

bool isStreamAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == u"http"_s || scheme == u"https"_s);
}

} // namespace sonovela
