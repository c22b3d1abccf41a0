#include "features/profile/edit_profile_view_model.h"

#include "core/core_providers.h"
#include "core/logging_categories.h"
#include "features/profile/user_argument.h"
#include "services/profile_queries.h"
#include "services/profile_service.h"
#include "services/session_queries.h"
#include "widgets/text_length_limit.h"

#include <QDateTime>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace sonovela {

namespace {

SocialLinkList sentLinks(const QList<SocialLinkField> &fields)
{
    SocialLinkList links;
    for (const SocialLink &link : linksToSave(fields))
        links.append({link.name, link.address});
    return links;
}

} // namespace

void EditProfileViewModel::start()
{
    m_picture.attach(container());
}

QVariant EditProfileViewModel::user() const
{
    return m_user ? userArgument(*m_user) : QVariant();
}

void EditProfileViewModel::setUser(const QVariant &user)
{
    if (const std::optional<User> profile = userFromArgument(user))
        setProfile(*profile);
}

void EditProfileViewModel::setProfile(const User &user)
{
    if (m_user)
        return;
    m_user = user;
    // A longer one stored before the limit stays whole until the user shortens it.
    m_bio = user.bio().value_or(QString());
    m_isDj = user.isDj();
    m_driveFolderLink = user.driveFolderLink().value_or(QString());
    m_djRatingIsPublic = user.djRatingIsPublic().value_or(true);
    QList<SocialLinkField> fields;
    for (const SocialLink &link : socialLinksOf(user))
        fields.append({link.name, link.address});
    m_links.setFields(std::move(fields));
    Q_EMIT userChanged();
    Q_EMIT bioChanged();
    Q_EMIT isDjChanged();
    Q_EMIT driveFolderLinkChanged();
    Q_EMIT djRatingIsPublicChanged();
    Q_EMIT socialLinkRowsChanged();
}

QUrl EditProfileViewModel::storedPictureUrl() const
{
    return m_user && m_user->profilePictureUrl() ? QUrl(*m_user->profilePictureUrl()) : QUrl();
}

void EditProfileViewModel::setBio(const QString &bio)
{
    // Typing beyond the limit is refused.
    const QString kept = keptByLimit(m_bio, bio, maxBioLength);
    if (kept == m_bio)
        return;
    m_bio = kept;
    Q_EMIT bioChanged();
}

QString EditProfileViewModel::bioCounterText() const
{
    return u"%1/%2"_s.arg(m_bio.size()).arg(maxBioLength);
}

void EditProfileViewModel::setIsDj(bool isDj)
{
    if (isDj == m_isDj || m_isSaving)
        return;
    m_isDj = isDj;
    Q_EMIT isDjChanged();
}

void EditProfileViewModel::setDriveFolderLink(const QString &link)
{
    if (link == m_driveFolderLink)
        return;
    m_driveFolderLink = link;
    Q_EMIT driveFolderLinkChanged();
}

void EditProfileViewModel::setDjRatingIsPublic(bool isPublic)
{
    if (isPublic == m_djRatingIsPublic || m_isSaving)
        return;
    m_djRatingIsPublic = isPublic;
    Q_EMIT djRatingIsPublicChanged();
}

void EditProfileViewModel::addSocialLinkField()
{
    const int count = m_links.rowCount();
    QString key = newLinkKeyPrefix.toString() + QString::number(count + 1);
    // After a removal the next number may be taken; the time makes the key unique.
    if (m_links.contains(key))
        key += u'_' + QString::number(QDateTime::currentMSecsSinceEpoch());
    if (count >= maxSocialLinks) {
        container().read(messengerProvider).show(u"Máximo 5 redes sociales."_s);
        return;
    }
    m_links.append(key);
    Q_EMIT socialLinkRowsChanged();
}

void EditProfileViewModel::removeSocialLinkField(const QString &key)
{
    m_links.remove(key);
    Q_EMIT socialLinkRowsChanged();
}

void EditProfileViewModel::setSocialLinkAddress(int row, const QString &address)
{
    m_links.setText(row, address);
}

bool EditProfileViewModel::validate()
{
    // The drive link is checked only while its field is shown, that is for a DJ.
    const QString link = m_driveFolderLink.trimmed();
    const bool valid = !m_isDj || link.isEmpty() || link.startsWith(u"http"_s);
    m_driveFolderLinkError = valid ? QString() : u"URL no válida."_s;
    Q_EMIT validated();
    return valid;
}

bool EditProfileViewModel::driveLinkDiffers(const User &stored) const
{
    return m_driveFolderLink.trimmed() != stored.driveFolderLink().value_or(QString());
}

bool EditProfileViewModel::ratingVisibilityDiffers(const User &stored) const
{
    // A setting the server never sent differs from both values.
    return stored.djRatingIsPublic() != std::optional(m_djRatingIsPublic);
}

void EditProfileViewModel::save()
{
    if (m_user && !m_isSaving && validate())
        saveProfile();
}

QCoro::Task<void> EditProfileViewModel::saveProfile()
{
    setSaving(true);
    QPointer<EditProfileViewModel> self(this);
    Container &entries = container();
    ProfileService &profiles = entries.read(profileServiceProvider);
    // Everything the requests need is taken now; the sequence runs on if the screen goes.
    const User stored = *m_user;
    const std::optional<PickedFile> picture = m_picture.picture();
    const QString bio = m_bio;
    const bool isDj = m_isDj;
    const SocialLinkList links = sentLinks(m_links.fields());
    const QString driveFolderLink = m_driveFolderLink;
    const bool sendsDriveLink = isDj && driveLinkDiffers(stored);
    const bool sendsRatingVisibility = isDj && ratingVisibilityDiffers(stored);
    const bool ratingIsPublic = m_djRatingIsPublic;
    try {
        if (picture)
            co_await profiles.uploadProfilePicture(*picture);
        co_await profiles.updateProfile(bio, isDj, links);
        if (sendsDriveLink)
            co_await profiles.updateDriveLink(driveFolderLink);
        if (sendsRatingVisibility)
            co_await profiles.updateRatingVisibility(ratingIsPublic);
    } catch (...) {
        if (self) {
            setSaving(false);
            entries.read(messengerProvider)
                .show(u"Error al actualizar: "_s + describeException(std::current_exception()), Messenger::Kind::Failure);
        }
        co_return;
    }
    if (!self)
        co_return;
    setSaving(false);
    entries.read(messengerProvider).show(u"Perfil actualizado con éxito!"_s, Messenger::Kind::Success);
    entries.invalidate(userProfileProvider);
    if (isDj != stored.isDj() || sendsDriveLink)
        entries.invalidate(myOwnDjSessionsProvider);
    entries.read(navigatorProvider).pop();
}

void EditProfileViewModel::setSaving(bool saving)
{
    m_isSaving = saving;
    Q_EMIT savingChanged();
    Q_EMIT socialLinkRowsChanged();
}

void EditProfileViewModel::reportPictureFailure() const
{
    qCDebug(lcPictures).noquote() << u"Error al cargar la foto de perfil: "_s + storedPictureUrl().toString();
}

} // namespace sonovela
