#include "widgets/inline_star_rating_view_model.h"

#include "core/core_providers.h"
#include "services/player/player_notifier.h"
#include "services/session_queries.h"
#include "services/session_service.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace sonovela {

void InlineStarRatingViewModel::setSessionId(const QString &sessionId)
{
    if (sessionId == m_sessionId)
        return;
    m_sessionId = sessionId;
    Q_EMIT sessionIdChanged();
}

QString InlineStarRatingViewModel::ratingText() const
{
    return m_selectedRating > 0 ? u"%1/10"_s.arg(m_selectedRating) : QString();
}

QString InlineStarRatingViewModel::spokenRating() const
{
    return u"%1 de %2 estrellas"_s.arg(m_selectedRating).arg(starCount);
}

void InlineStarRatingViewModel::select(int stars)
{
    if (stars < 1 || stars > starCount || stars == m_selectedRating)
        return;
    m_selectedRating = stars;
    Q_EMIT ratingChanged();
}

void InlineStarRatingViewModel::hover(int stars)
{
    if (stars < 1 || stars > starCount || stars == m_hoverRating)
        return;
    m_hoverRating = stars;
    Q_EMIT ratingChanged();
}

void InlineStarRatingViewModel::unhover(int stars)
{
    if (stars != m_hoverRating || stars == 0)
        return;
    m_hoverRating = 0;
    Q_EMIT ratingChanged();
}

void InlineStarRatingViewModel::submit()
{
    submitVote(m_selectedRating);
}

QString InlineStarRatingViewModel::starName(int stars)
{
    return stars == 1 ? u"1 estrella"_s : u"%1 estrellas"_s.arg(stars);
}

QCoro::Task<void> InlineStarRatingViewModel::submitVote(int rating)
{
    if (rating == 0 || m_isSubmitting)
        co_return;
    setSubmitting(true);

    QPointer<InlineStarRatingViewModel> self(this);
    Container &entries = container();
    // Taken now, so a failure can still be told after the control is gone.
    Messenger &messenger = entries.read(messengerProvider);
    SessionService &sessions = entries.read(sessionServiceProvider);
    PlayerNotifier &player = entries.read(playerProvider);
    const QString sessionId = m_sessionId;
    try {
        co_await sessions.voteForSession(sessionId, rating);
        const DetailedSession details = co_await sessions.getSessionDetails(sessionId);
        const bool isCurrent = player.state().currentSessionId == sessionId;
        if (isCurrent)
            co_await player.discoverCurrentSession(details);
        entries.invalidate(pendingRatingSessionsProvider);
        entries.invalidate(discoverySessionsProvider);
        entries.invalidate(discoveredSessionsProvider);
        if (isCurrent)
            player.clearVotableSession();
        // On success the spinner stays: the embedder stops offering the vote.
    } catch (...) {
        if (self) {
            messenger.show(u"Error al enviar el voto: "_s + describeException(std::current_exception()),
                           Messenger::Kind::Failure);
            self->setSubmitting(false);
        }
    }
}

void InlineStarRatingViewModel::setSubmitting(bool submitting)
{
    if (submitting == m_isSubmitting)
        return;
    m_isSubmitting = submitting;
    Q_EMIT isSubmittingChanged();
}

} // namespace sonovela
