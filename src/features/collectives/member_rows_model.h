#pragma once

#include "models/collective_member.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQmlIntegration>

namespace sonovela {

// The members of a collective as the viewer sees them: roles, the viewer's own row, and the
// expel button that only the creator has, on everyone else's row.
class MemberRowsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role {
        UsernameRole = Qt::UserRole + 1, // with " (Tú)" on the viewer's row
        RoleTextRole,
        PictureUrlRole,
        IsCreatorRole,
        IsViewerRole,
        CanExpelRole,
    };

    using QAbstractListModel::QAbstractListModel;

    void setMembers(QList<CollectiveMember> members, qint64 creatorId, qint64 viewerId);
    const CollectiveMember &memberAt(int row) const { return m_members.at(row); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<CollectiveMember> m_members;
    qint64 m_creatorId = 0;
    qint64 m_viewerId = 0;
};

} // namespace sonovela
