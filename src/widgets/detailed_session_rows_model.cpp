#include "widgets/detailed_session_rows_model.h"

#include "services/player/playable_item_extras.h"

using namespace Qt::StringLiterals;

namespace sonovela {

namespace {

PlayableItem itemOf(const DetailedSession &session, const QVariantMap &furtherExtras)
{
    const QString sessionId = QString::number(session.id());
    const QString picture = session.djProfilePictureUrl().value_or(QString());
    QVariantMap itemExtras = furtherExtras;
    itemExtras.insert(extras::appSessionId, sessionId);
    itemExtras.insert(extras::driveFileId, session.driveFileId());
    itemExtras.insert(extras::progressMs, extras::nullable(session.progressMs()));
    return {.id = sessionId,
            .title = session.title(),
            .artist = session.djUsername().value_or(u"DJ Desconocido"_s),
            .duration = std::nullopt,
            .artUri = picture.isEmpty() ? std::nullopt : std::optional<QUrl>(QUrl(picture)),
            .extras = std::move(itemExtras)};
}

} // namespace

DetailedSessionRow detailedSessionRow(const DetailedSession &session, const QVariantMap &furtherExtras)
{
    PlayableItem item = itemOf(session, furtherExtras);
    const QString genre = session.genre().value_or(QString());
    const std::optional<qint64> ownVote = session.userGivenRating();
    QString byLine = u"Por: "_s + item.artist.value_or(QString());
    return {.item = std::move(item),
            .byLine = std::move(byLine),
            .genreLine = genre.isEmpty() ? QString() : u"Género: "_s + genre,
            .ratingLine = ratingLine(session.averageRating(), session.totalVotes()),
            .ownVoteLine = ownVote ? u"Tu voto: %1 estrellas"_s.arg(*ownVote) : QString(),
            .extraLine = {},
            .djId = session.djId(),
            .djUsername = session.djUsername()};
}

QString ratingLine(double averageRating, qint64 totalVotes)
{
    // QString::number writes a point whatever the locale.
    return u"Media: %1 (%2 votos)"_s.arg(QString::number(averageRating, 'f', 1)).arg(totalVotes);
}

QVariant DetailedSessionRowsModel::rowData(int row, int role) const
{
    const DetailedSessionRow &shown = m_rows[row];
    switch (role) {
    case ByLineRole:
        return shown.byLine;
    case GenreLineRole:
        return shown.genreLine;
    case RatingLineRole:
        return shown.ratingLine;
    case OwnVoteLineRole:
        return shown.ownVoteLine;
    case ExtraLineRole:
        return shown.extraLine;
    case PictureUrlRole:
        return shown.item.artUri.value_or(QUrl());
    case ProfileActionNameRole:
        return u"Ver perfil de "_s + shown.item.artist.value_or(QString());
    case RankRole:
        return u"#%1"_s.arg(row + 1);
    default:
        return {};
    }
}

QHash<int, QByteArray> DetailedSessionRowsModel::rowRoleNames() const
{
    return {{ByLineRole, "byLine"},
            {GenreLineRole, "genreLine"},
            {RatingLineRole, "ratingLine"},
            {OwnVoteLineRole, "ownVoteLine"},
            {ExtraLineRole, "extraLine"},
            {PictureUrlRole, "pictureUrl"},
            {ProfileActionNameRole, "profileActionName"},
            {RankRole, "rank"}};
}

} // namespace sonovela
