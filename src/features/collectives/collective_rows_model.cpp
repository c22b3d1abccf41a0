#include "features/collectives/collective_rows_model.h"

using namespace Qt::StringLiterals;

namespace sonovela {

void CollectiveRowsModel::setCollectives(QList<Collective> collectives)
{
    beginResetModel();
    m_collectives = std::move(collectives);
    endResetModel();
}

int CollectiveRowsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_collectives.size());
}

QVariant CollectiveRowsModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Collective &collective = m_collectives.at(index.row());
    switch (role) {
    case CollectiveIdRole:
        return collective.id();
    case NameRole:
        return collective.name();
    case SubtitleRole:
        return collective.bio().value_or(u"Sin descripción."_s);
    case ImageUrlRole:
        return collective.imageUrl().value_or(QString());
    default:
        return {};
    }
}

QHash<int, QByteArray> CollectiveRowsModel::roleNames() const
{
    return {{CollectiveIdRole, "collectiveId"}, {NameRole, "name"}, {SubtitleRole, "subtitle"}, {ImageUrlRole, "imageUrl"}};
}

} // namespace sonovela
