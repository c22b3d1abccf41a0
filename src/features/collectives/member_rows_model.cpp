#include "features/collectives/member_rows_model.h"

using namespace Qt::StringLiterals;

namespace sonovela {

void MemberRowsModel::setMembers(QList<CollectiveMember> members, qint64 creatorId, qint64 viewerId)
{
    beginResetModel();
    m_members = std::move(members);
    m_creatorId = creatorId;
    m_viewerId = viewerId;
    endResetModel();
}

int MemberRowsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_members.size());
}

QVariant MemberRowsModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const CollectiveMember &member = m_members.at(index.row());
    const bool isCreator = member.id() == m_creatorId;
    const bool isViewer = member.id() == m_viewerId;
    switch (role) {
    case UsernameRole:
        return isViewer ? member.username() + u" (Tú)"_s : member.username();
    case RoleTextRole:
        return isCreator ? u"Creador"_s : u"Miembro"_s;
    case PictureUrlRole:
        return member.profilePictureUrl().value_or(QString());
    case IsCreatorRole:
        return isCreator;
    case IsViewerRole:
        return isViewer;
    case CanExpelRole:
        return m_viewerId == m_creatorId && !isCreator;
    default:
        return {};
    }
}

QHash<int, QByteArray> MemberRowsModel::roleNames() const
{
    return {{UsernameRole, "username"},   {RoleTextRole, "roleText"}, {PictureUrlRole, "pictureUrl"},
            {IsCreatorRole, "isCreator"}, {IsViewerRole, "isViewer"}, {CanExpelRole, "canExpel"}};
}

} // namespace sonovela
