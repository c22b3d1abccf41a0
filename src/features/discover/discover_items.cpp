#include "features/discover/discover_items.h"

using namespace Qt::StringLiterals;

namespace sonovela {

SessionRow discoverRow(const AnonymizedSession &session)
{
    const QString sessionId = QString::number(session.id());
    PlayableItem item{.id = sessionId,
                      .title = session.placeholderTitle(),
                      .artist = u"Sesión Anónima"_s,
                      .duration = std::nullopt,
                      .artUri = std::nullopt,
                      .extras = {{extras::appSessionId, sessionId},
                                 {extras::driveFileId, session.driveFileId()},
                                 {extras::isFromDiscoverContext, true}}};
    const QString genre = session.genre().value_or(QString());
    return {.item = std::move(item), .subtitle = genre.isEmpty() ? QString() : u"Género: "_s + genre, .detail = {}};
}

} // namespace sonovela
