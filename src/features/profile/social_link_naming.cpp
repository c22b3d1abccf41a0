#include "features/profile/social_link_naming.h"

#include <QRegularExpression>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace sonovela {

namespace {

// Decimal, exponent and hexadecimal forms all count as numbers.
bool readsAsNumber(const QString &label)
{
    static const QRegularExpression number(u"^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)([eE][+-]?\\d+)?$|^[+-]?0[xX][0-9a-fA-F]+$"_s);
    return number.match(label).hasMatch();
}

QString fallbackName(const QString &key)
{
    return u"Link "_s + key.sliced(key.lastIndexOf(u'_') + 1);
}

} // namespace

QString nameForNewLink(const QString &key, const QString &address)
{
    // Lenient: text typed without a scheme parses as a path and so has no host.
    const QUrl url(address, QUrl::TolerantMode);
    if (!url.isValid() || url.host().isEmpty())
        return fallbackName(key);
    const QStringList labels = url.host().remove(u"www."_s).split(u'.');
    const QString label = capitalizeFirst(labels.size() >= 2 ? labels[labels.size() - 2] : labels.first());
    if (readsAsNumber(label) || label.size() < 3)
        return fallbackName(key);
    return label;
}

QList<SocialLink> linksToSave(const QList<SocialLinkField> &rows)
{
    QList<SocialLink> links;
    for (const SocialLinkField &row : rows) {
        const QString address = row.text.trimmed();
        if (address.isEmpty())
            continue;
        const QString name = row.key.startsWith(newLinkKeyPrefix) ? nameForNewLink(row.key, address) : row.key;
        const auto same = std::find_if(links.begin(), links.end(), [&name](const SocialLink &link) { return link.name == name; });
        if (same != links.end())
            same->address = address;
        else
            links.append({name, address});
    }
    return links;
}

} // namespace sonovela
