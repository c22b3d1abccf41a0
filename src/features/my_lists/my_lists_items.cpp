#include "features/my_lists/my_lists_items.h"

#include "services/player/playable_item_extras.h"

using namespace Qt::StringLiterals;

namespace sonovela {

namespace {

PlayableItem anonymousItem(qint64 id, const QString &placeholderTitle, const QString &driveFileId,
                           const std::optional<qint64> &progressMs)
{
    const QString sessionId = QString::number(id);
    return {.id = sessionId,
            .title = placeholderTitle,
            .artist = u"Sesión Anónima"_s,
            .duration = std::nullopt,
            .artUri = std::nullopt,
            .extras = {{extras::appSessionId, sessionId},
                       {extras::driveFileId, driveFileId},
                       {extras::progressMs, extras::nullable(progressMs)}}};
}

} // namespace

SessionRow startedRow(const StartedSession &session)
{
    PlayableItem item = anonymousItem(session.id(), session.placeholderTitle(), session.driveFileId(), session.progressMs());
    item.extras.insert(extras::isFromDiscoverContext, true);
    const QString genre = session.genre().value_or(QString());
    return {.item = std::move(item),
            .subtitle = genre.isEmpty() ? QString() : u"Género: "_s + genre,
            .detail = u"Progreso: "_s + session.formattedProgress()};
}

SessionRow pendingRow(const AnonymizedSession &session)
{
    return {.item = anonymousItem(session.id(), session.placeholderTitle(), session.driveFileId(), session.progressMs()),
            .subtitle = session.genre().value_or(u"Género no especificado"_s),
            .detail = {}};
}

} // namespace sonovela
