#include "features/achievements/achievements_view_model.h"

#include "services/achievement_queries.h"

using namespace Qt::StringLiterals;

namespace sonovela {

void AchievementsViewModel::start()
{
    m_catalogue = container().subscribe(allAchievementsProvider);
    m_unlocked = container().subscribe(unlockedAchievementsProvider);
    m_catalogue.connect(this, [this] { showGrid(); });
    m_unlocked.connect(this, [this] { showGrid(); });
    showGrid();
}

void AchievementsViewModel::showGrid()
{
    const AsyncValue<QList<Achievement>> &catalogue = m_catalogue.value();
    const AsyncValue<QList<Achievement>> &unlocked = m_unlocked.value();
    ListStatus::Value status = ListStatus::of(catalogue);
    QString failure = catalogue.errorText();
    // Only a loaded catalogue goes on to the unlocked list, whose state then decides.
    if (status == ListStatus::Ready || status == ListStatus::Empty) {
        const ListStatus::Value unlockedStatus = ListStatus::of(unlocked);
        if (unlockedStatus == ListStatus::Loading) {
            status = ListStatus::Loading;
        } else if (unlockedStatus == ListStatus::Error) {
            status = ListStatus::Error;
            failure = unlocked.errorText();
        }
    }
    m_reload.follow(container(), status, failure);
    const QString errorText = status == ListStatus::Error ? u"Error: "_s + failure : QString();
    if (status == ListStatus::Ready) {
        QSet<qint64> unlockedIds;
        for (const Achievement &achievement : *unlocked.value())
            unlockedIds.insert(achievement.id());
        m_cells.setCells(*catalogue.value(), std::move(unlockedIds));
    } else {
        m_cells.setCells({}, {});
    }
    if (status == m_status && errorText == m_errorText)
        return;
    m_status = status;
    m_errorText = errorText;
    Q_EMIT gridChanged();
}

void AchievementsViewModel::retry()
{
    for (const Subscription<QList<Achievement>> *list : {&m_catalogue, &m_unlocked}) {
        if (list->value().hasError())
            list->refetch();
    }
}

} // namespace sonovela
