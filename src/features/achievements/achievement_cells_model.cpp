#include "features/achievements/achievement_cells_model.h"

namespace sonovela {

void AchievementCellsModel::setCells(QList<Achievement> catalogue, QSet<qint64> unlockedIds)
{
    beginResetModel();
    m_catalogue = std::move(catalogue);
    m_unlockedIds = std::move(unlockedIds);
    endResetModel();
}

int AchievementCellsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_catalogue.size());
}

QVariant AchievementCellsModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Achievement &achievement = m_catalogue.at(index.row());
    const bool unlocked = m_unlockedIds.contains(achievement.id());
    switch (role) {
    case NameRole:
        return achievement.name();
    case DescriptionRole:
        return achievement.description();
    case IconUrlRole:
        return unlocked ? achievement.iconUrl().value_or(QString()) : QString();
    case IsUnlockedRole:
        return unlocked;
    default:
        return {};
    }
}

QHash<int, QByteArray> AchievementCellsModel::roleNames() const
{
    return {{NameRole, "name"}, {DescriptionRole, "description"}, {IconUrlRole, "iconUrl"}, {IsUnlockedRole, "isUnlocked"}};
}

} // namespace sonovela
