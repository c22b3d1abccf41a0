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
    return _selectedRating > 0 ? u"%1/10"_s.arg(_selectedRating) : QString();
}

void InlineStarRatingViewModel::select(int stars)
{
    if (stars < 1 || stars > starCount || stars == _selectedRating)
        return;
    _selectedRating = stars;
    Q_EMIT ratingChanged();
}

void InlineStarRatingViewModel::hover(int stars)
{
    if (stars < 1 || stars > starCount || stars == _hoverRating)
        return;
    _hoverRating = stars;
    Q_EMIT ratingChanged();
}

void InlineStarRatingViewModel::unhover(int stars)
{
    if (stars != _hoverRating || stars == 0)
        return;
    _hoverRating = 0;
    Q_EMIT ratingChanged();
}

void InlineStarRatingViewModel::submit()
{
    _submitVote(_selectedRating);
}

QString InlineStarRatingViewModel::starName(int stars)
{
    return stars == 1 ? u"1 estrella"_s : u"%1 estrellas"_s.arg(stars);
}

QCoro::Task<void> InlineStarRatingViewModel::_submitVote(int rating)
{
    if (rating == 0 || _isSubmitting)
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
    if (submitting == _isSubmitting)
        return;
    _isSubmitting = submitting;
    Q_EMIT isSubmittingChanged();
}

} // namespace sonovela
