#include "features/profile/social_link_fields_model.h"

using namespace Qt::StringLiterals;

namespace sonovela {

int SocialLinkFieldsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_fields.size());
}

QVariant SocialLinkFieldsModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const SocialLinkField &field = m_fields[index.row()];
    switch (role) {
    case KeyRole:
        return field.key;
    case LabelRole:
        return labelFor(field.key);
    case AddressRole:
        return field.text;
    default:
        return {};
    }
}

QHash<int, QByteArray> SocialLinkFieldsModel::roleNames() const
{
    return {{KeyRole, "key"}, {LabelRole, "label"}, {AddressRole, "address"}};
}

bool SocialLinkFieldsModel::contains(const QString &key) const
{
    return std::any_of(m_fields.cbegin(), m_fields.cend(), [&key](const SocialLinkField &field) { return field.key == key; });
}

void SocialLinkFieldsModel::setFields(QList<SocialLinkField> fields)
{
    beginResetModel();
    m_fields = std::move(fields);
    endResetModel();
}

void SocialLinkFieldsModel::append(const QString &key)
{
    const int row = int(m_fields.size());
    beginInsertRows({}, row, row);
    m_fields.append({key, {}});
    endInsertRows();
}

void SocialLinkFieldsModel::remove(const QString &key)
{
    const auto found = std::find_if(m_fields.cbegin(), m_fields.cend(),
                                    [&key](const SocialLinkField &field) { return field.key == key; });
    if (found == m_fields.cend())
        return;
    const int row = int(found - m_fields.cbegin());
    beginRemoveRows({}, row, row);
    m_fields.removeAt(row);
    endRemoveRows();
}

void SocialLinkFieldsModel::setText(int row, const QString &text)
{
    if (row < 0 || row >= m_fields.size() || m_fields[row].text == text)
        return;
    m_fields[row].text = text;
    const QModelIndex changed = index(row);
    Q_EMIT dataChanged(changed, changed, {AddressRole});
}

QString SocialLinkFieldsModel::labelFor(const QString &key)
{
    return key.startsWith(newLinkKeyPrefix) ? u"URL Nueva Red"_s : capitalizeFirst(key);
}

} // namespace sonovela
