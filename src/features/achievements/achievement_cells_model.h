#pragma once

#include "models/achievement.h"

#include <QAbstractListModel>
#include <QList>
#include <QSet>
#include <QtQmlIntegration>

namespace sonovela {

// The cells of the achievements grid: the catalogue in its order, each lit when its id is among
// the user's unlocked ones.
class AchievementCellsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role {
        NameRole = Qt::UserRole + 1,
        DescriptionRole,
        // Empty for a locked achievement: its picture is never loaded.
        IconUrlRole,
        IsUnlockedRole,
    };

    using QAbstractListModel::QAbstractListModel;

    void setCells(QList<Achievement> catalogue, QSet<qint64> unlockedIds);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<Achievement> m_catalogue;
    QSet<qint64> m_unlockedIds;
};

} // namespace sonovela
