#pragma once

#include "models/collective.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQmlIntegration>

namespace sonovela {

// The rows of the join screen, one per collective in the order received.
class CollectiveRowsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role { CollectiveIdRole = Qt::UserRole + 1, NameRole, SubtitleRole, ImageUrlRole };

    using QAbstractListModel::QAbstractListModel;

    void setCollectives(QList<Collective> collectives);
    const Collective &collectiveAt(int row) const { return m_collectives.at(row); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<Collective> m_collectives;
};

} // namespace sonovela
