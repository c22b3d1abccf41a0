#pragma once

#include "widgets/social_links.h"

#include <QList>
#include <QString>

namespace sonovela {

// A social link row of the edit screen: its key and the text typed in it.
struct SocialLinkField {
    QString key;
    QString text;
    friend bool operator==(const SocialLinkField &, const SocialLinkField &) = default;
};

// Rows added on the edit screen carry keys "red_social_<n>" (or "red_social_<n>_<ms>") until saved.
inline constexpr QStringView newLinkKeyPrefix = u"red_social_";

// The name a new row is saved under, guessed from its address: the site's name (the host's
// second-to-last label, "www." left out), else "Link " and the key's number.
QString nameForNewLink(const QString &key, const QString &address);

// The links a save sends: the rows in order, trimmed, empty ones left out, new ones named from their
// address. A row whose name an earlier row already has replaces that row's address in its place.
QList<SocialLink> linksToSave(const QList<SocialLinkField> &rows);

} // namespace sonovela
