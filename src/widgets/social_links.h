#pragma once

#include "models/user.h"
#include "services/url_launcher.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QUrl>
#include <QtQmlIntegration>

namespace sonovela {

// One of a profile's social links: its name (for example "instagram") and its address as text.
struct SocialLink {
    QString name;
    QString address;

    friend bool operator==(const SocialLink &, const SocialLink &) = default;
};

// The Material icon of a link, chosen from words in its name (case does not matter); both profile
// screens use this one mapping. The X service is recognised by its domain, "x.com".
QString socialIcon(const QString &name);

// The text with its first character upper-cased; an empty text stays empty.
QString capitalizeFirst(const QString &text);

// The address a link opens: the link unchanged when it starts with "http://" or "https://" in any
// case, otherwise with "https://" in front. Invalid when the result does not parse.
QUrl linkAddress(const QString &link);

// What became of opening a link.
enum class LinkOpening { Opened, Unsupported, Failed };

// Opens a link's address (see linkAddress) in the system browser. Only a web address with a host
// ever reaches the system, whatever the launcher would accept; anything else is Unsupported.
LinkOpening openLink(UrlLauncher &launcher, const QUrl &address);

// The profile's links in the order the record holds them; a value that is not text shows as JSON.
QList<SocialLink> socialLinksOf(const User &user);

// A profile's links for a list view: name, capitalised title, address and icon per row.
class SocialLinksModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Links come from a profile screen's view-model.")
public:
    enum Role { NameRole = Qt::UserRole + 1, TitleRole, AddressRole, IconRole };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    void setLinks(QList<SocialLink> links);
    const QList<SocialLink> &links() const { return m_links; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<SocialLink> m_links;
};

} // namespace sonovela
