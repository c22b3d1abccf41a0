#pragma once

#include "features/profile/social_link_naming.h"

#include <QAbstractListModel>
#include <QtQmlIntegration>

namespace sonovela {

// The social link rows of the edit screen, in row order: key, field label and typed address.
class SocialLinkFieldsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the edit-profile view-model")
public:
    enum Role { KeyRole = Qt::UserRole + 1, LabelRole, AddressRole };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<SocialLinkField> &fields() const { return m_fields; }
    bool contains(const QString &key) const;
    void setFields(QList<SocialLinkField> fields);
    void append(const QString &key);
    void remove(const QString &key);
    void setText(int row, const QString &text);

    // "URL Nueva Red" for a row added here, else the link's name with a capital first letter.
    static QString labelFor(const QString &key);

private:
    QList<SocialLinkField> m_fields;
};

} // namespace sonovela
