#pragma once

#include "core/view_model.h"

#include <QCoroTask>
#include <QtQmlIntegration>

#include <algorithm>

namespace sonovela {

// The ten-star vote for one session. Its embedder creates a new one for each session, so a
// choice never carries over. A vote discovers the session: its details replace the player's
// anonymous item when it is the current one, and the lists that show it are fetched again.
class InlineStarRatingViewModel : public sonovela::ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString sessionId READ sessionId WRITE setSessionId NOTIFY sessionIdChanged)
    Q_PROPERTY(int selectedRating READ selectedRating NOTIFY ratingChanged)
    Q_PROPERTY(int hoverRating READ hoverRating NOTIFY ratingChanged)
    // Stars up to this value are lit: the larger of the hovered and the chosen one.
    Q_PROPERTY(int litStars READ litStars NOTIFY ratingChanged)
    Q_PROPERTY(QString ratingText READ ratingText NOTIFY ratingChanged)
    // What a screen reader hears for the whole row: "7 de 10 estrellas".
    Q_PROPERTY(QString spokenRating READ spokenRating NOTIFY ratingChanged)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY ratingChanged)
    Q_PROPERTY(bool isSubmitting READ isSubmitting NOTIFY isSubmittingChanged)
public:
    static constexpr int starCount = 10;

    using ViewModel::ViewModel;

    QString sessionId() const { return m_sessionId; }
    void setSessionId(const QString &sessionId);
    int selectedRating() const { return m_selectedRating; }
    int hoverRating() const { return m_hoverRating; }
    int litStars() const { return std::max(m_selectedRating, m_hoverRating); }
    QString ratingText() const;
    QString spokenRating() const;
    bool canSubmit() const { return m_selectedRating != 0; }
    bool isSubmitting() const { return m_isSubmitting; }

    Q_INVOKABLE void select(int stars);
    // The pointer entered the star of `stars`.
    Q_INVOKABLE void hover(int stars);
    // The pointer left the star of `stars`; a star entered meanwhile keeps its hover.
    Q_INVOKABLE void unhover(int stars);
    Q_INVOKABLE void submit();
    // What a screen reader says for a star: "1 estrella", "2 estrellas", ...
    Q_INVOKABLE static QString starName(int stars);

Q_SIGNALS:
    void sessionIdChanged();
    void ratingChanged();
    void isSubmittingChanged();

protected:
    void start() override {}

private:
    QCoro::Task<void> submitVote(int rating);
    void setSubmitting(bool submitting);

    QString m_sessionId;
    int m_selectedRating = 0;
    int m_hoverRating = 0;
    bool m_isSubmitting = false;
};

} // namespace sonovela
