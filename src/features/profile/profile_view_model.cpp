#include "features/profile/profile_view_model.h"

#include "core/core_providers.h"
#include "core/logging_categories.h"
#include "features/profile/user_argument.h"
#include "services/auth_notifier.h"
#include "services/profile_queries.h"
#include "services/session_queries.h"
#include "services/url_launcher.h"
#include "widgets/dj_sync.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace sonovela {

namespace {

constexpr int syncStartedDurationMs = 2000;

ListStatus::Value statusOf(const AsyncValue<std::optional<User>> &value)
{
    if (value.hasError())
        return ListStatus::Error;
    if (!value.value())
        return ListStatus::Loading;
    return value.value()->has_value() ? ListStatus::Ready : ListStatus::Empty;
}

QString statusTextOf(ListStatus::Value status, const QString &errorText)
{
    switch (status) {
    case ListStatus::Error:
        return u"Error al cargar el perfil: "_s + errorText;
    case ListStatus::Empty:
        return u"No se pudieron cargar los datos del perfil. Intenta iniciar sesión de nuevo."_s;
    case ListStatus::Loading:
    case ListStatus::Ready:
        break;
    }
    return {};
}

} // namespace

void ProfileViewModel::start()
{
    m_profile = container().subscribe(userProfileProvider);
    m_profile.connect(this, [this] { showProfile(); });
    showProfile();
}

void ProfileViewModel::showProfile()
{
    const AsyncValue<std::optional<User>> &value = m_profile.value();
    m_status = statusOf(value);
    m_statusText = statusTextOf(m_status, value.errorText());
    // A refetch keeps showing the profile it will replace.
    m_user = m_status == ListStatus::Ready ? **value.value() : std::optional<User>();
    m_links.setLinks(m_user ? socialLinksOf(*m_user) : QList<SocialLink>());
    m_reload.follow(container(), m_status, value.errorText());
    Q_EMIT profileChanged();
}

QString ProfileViewModel::username() const
{
    return m_user ? m_user->username() : QString();
}

QString ProfileViewModel::email() const
{
    return m_user ? m_user->email() : QString();
}

QUrl ProfileViewModel::pictureUrl() const
{
    if (!m_user || !m_user->profilePictureUrl())
        return {};
    return QUrl(*m_user->profilePictureUrl());
}

QString ProfileViewModel::roleText() const
{
    return isDj() ? u"DJ"_s : u"Oyente"_s;
}

QString ProfileViewModel::roleIcon() const
{
    return isDj() ? u"album"_s : u"headphones"_s;
}

QString ProfileViewModel::collectiveName() const
{
    return hasCollective() ? m_user->collective()->name() : QString();
}

QString ProfileViewModel::bio() const
{
    return m_user ? m_user->bio().value_or(QString()) : QString();
}

QString ProfileViewModel::driveFolderText() const
{
    return m_user ? m_user->driveFolderLink().value_or(u"No configurada"_s) : QString();
}

QString ProfileViewModel::ratingText() const
{
    return m_user ? ratingText(*m_user) : QString();
}

QString ProfileViewModel::ratingText(const User &user)
{
    const std::optional<double> &rating = user.averageDjRating();
    const QString value = rating && *rating > 0 ? QString::number(*rating, 'f', 1) : u"Aún sin rating"_s;
    return value + (user.djRatingIsPublic().value_or(true) ? u" (Público)"_s : u" (Privado)"_s);
}

void ProfileViewModel::edit()
{
    if (m_user)
        container().read(navigatorProvider).push(u"EditProfileScreen"_s, {{u"user"_s, userArgument(*m_user)}});
}

void ProfileViewModel::signOut()
{
    container().read(authStateProvider).logout();
}

void ProfileViewModel::openCollective()
{
    if (hasCollective())
        container().read(navigatorProvider).push(u"ManageCollectiveScreen"_s);
}

void ProfileViewModel::openJoinCollective()
{
    container().read(navigatorProvider).push(u"JoinCollectiveScreen"_s);
}

void ProfileViewModel::openAchievements()
{
    container().read(navigatorProvider).push(u"AchievementsScreen"_s);
}

void ProfileViewModel::syncDjSessions()
{
    requestDjSync(container(), this,
                  {.startedDurationMs = syncStartedDurationMs,
                   .requestedText = u"Sincronización solicitada. Revisa \"Mis Sesiones Propias\"."_s,
                   .failurePrefix = u"Error en sincronización: "_s,
                   .refetchesEitherWay = false});
}

void ProfileViewModel::openLink(int row)
{
    if (row < 0 || row >= m_links.rowCount())
        return;
    const QUrl address = linkAddress(m_links.links()[row].address);
    if (sonovela::openLink(container().read(urlLauncherProvider), address) != LinkOpening::Opened) {
        // An address that does not parse is told as written.
        const QString shown = address.isValid() ? address.toString() : m_links.links()[row].address;
        container()
            .read(messengerProvider)
            .show(u"No se pudo abrir el enlace: No se pudo abrir "_s + shown, Messenger::Kind::Failure);
    }
}

void ProfileViewModel::refresh()
{
    container().invalidate(userProfileProvider);
    if (isDj())
        container().invalidate(myOwnDjSessionsProvider);
}

void ProfileViewModel::reportPictureFailure() const
{
    qCDebug(lcPictures).noquote() << u"Error al cargar la foto de perfil: "_s + pictureUrl().toString();
}

} // namespace sonovela
