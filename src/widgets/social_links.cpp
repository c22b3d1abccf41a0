#include "widgets/social_links.h"

#include <array>

using namespace Qt::StringLiterals;

namespace sonovela {

namespace {

struct IconRule {
    QStringView word;
    QStringView icon;
};

// Tried in this order; the first word found in the name decides.
constexpr std::array iconRules{
    IconRule{u"instagram", u"camera_alt"}, IconRule{u"soundcloud", u"cloud"},
    IconRule{u"tiktok", u"music_video"},   IconRule{u"youtube", u"play_circle_filled"},
    IconRule{u"facebook", u"facebook"},    IconRule{u"twitter", u"message"},
    IconRule{u"x.com", u"message"},        IconRule{u"website", u"public"},
    IconRule{u"web", u"public"},           IconRule{u"página", u"public"},
};

// A text as it stands; any other value as its compact JSON.
QString textForm(const JsonValue &value)
{
    return value.isString() ? value.toString() : QString::fromUtf8(value.toJson());
}

} // namespace

QString socialIcon(const QString &name)
{
    const QString lowered = name.toLower();
    for (const IconRule &rule : iconRules) {
        if (lowered.contains(rule.word))
            return rule.icon.toString();
    }
    return u"link"_s;
}

QString capitalizeFirst(const QString &text)
{
    if (text.isEmpty())
        return text;
    // A character outside the basic plane takes two code units.
    const qsizetype firstLength = text.front().isHighSurrogate() && text.size() > 1 ? 2 : 1;
    return text.first(firstLength).toUpper() + text.sliced(firstLength);
}

QUrl linkAddress(const QString &link)
{
    const QString lowered = link.toLower();
    const bool hasScheme = lowered.startsWith(u"http://"_s) || lowered.startsWith(u"https://"_s);
    return QUrl(hasScheme ? link : u"https://"_s + link, QUrl::StrictMode);
}

LinkOpening openLink(UrlLauncher &launcher, const QUrl &address)
{
    if (!isWebAddress(address) || !launcher.canLaunch(address))
        return LinkOpening::Unsupported;
    return launcher.launch(address) ? LinkOpening::Opened : LinkOpening::Failed;
}

QList<SocialLink> socialLinksOf(const User &user)
{
    QList<SocialLink> links;
    if (!user.socialLinks())
        return links;
    for (const auto &[name, value] : *user.socialLinks())
        links.append({name, textForm(value)});
    return links;
}

void SocialLinksModel::setLinks(QList<SocialLink> links)
{
    if (links == m_links)
        return;
    beginResetModel();
    m_links = std::move(links);
    endResetModel();
}

int SocialLinksModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_links.size());
}

QVariant SocialLinksModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const SocialLink &link = m_links[index.row()];
    switch (role) {
    case NameRole:
        return link.name;
    case TitleRole:
        return capitalizeFirst(link.name);
    case AddressRole:
        return link.address;
    case IconRole:
        return socialIcon(link.name);
    default:
        return {};
    }
}

QHash<int, QByteArray> SocialLinksModel::roleNames() const
{
    return {{NameRole, "name"}, {TitleRole, "title"}, {AddressRole, "address"}, {IconRole, "iconName"}};
}

} // namespace sonovela
