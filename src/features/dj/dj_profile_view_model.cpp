#include "features/dj/dj_profile_view_model.h"

#include "core/core_providers.h"
#include "core/logging_categories.h"
#include "services/profile_queries.h"
#include "services/url_launcher.h"

using namespace Qt::StringLiterals;

namespace sonovela {

void DjProfileViewModel::setDjId(qint64 djId)
{
    if (djId == m_djId)
        return;
    m_djId = djId;
    Q_EMIT argumentsChanged();
    if (isAttached())
        subscribe();
}

QVariant DjProfileViewModel::djUsername() const
{
    return m_djUsername ? QVariant(*m_djUsername) : QVariant();
}

void DjProfileViewModel::setDjUsername(const QVariant &djUsername)
{
    const QString text = djUsername.isNull() ? QString() : djUsername.toString();
    std::optional<QString> name = text.isEmpty() ? std::nullopt : std::optional(text);
    if (name == m_djUsername)
        return;
    m_djUsername = std::move(name);
    Q_EMIT argumentsChanged();
    Q_EMIT profileChanged();
}

void DjProfileViewModel::start()
{
    subscribe();
}

void DjProfileViewModel::subscribe()
{
    m_query = container().subscribe(publicDjProfileProvider, m_djId);
    m_query.connect(this, [this] { showProfile(); });
    showProfile();
}

void DjProfileViewModel::showProfile()
{
    const AsyncValue<std::optional<User>> &value = m_query.value();
    if (value.hasError()) {
        m_status = ListStatus::Error;
        m_messageText = u"Error al cargar el perfil del DJ: "_s + value.errorText();
        m_profile.reset();
    } else if (value.hasData()) {
        m_profile = *value.value();
        m_status = m_profile ? ListStatus::Ready : ListStatus::Empty;
        m_messageText = m_profile ? QString() : u"No se pudo cargar el perfil del DJ o el DJ no existe."_s;
    } else {
        m_status = ListStatus::Loading;
        m_messageText.clear();
        m_profile.reset();
    }
    m_links.setLinks(m_profile ? socialLinksOf(*m_profile) : QList<SocialLink>());
    m_reload.follow(container(), m_status, value.errorText());
    Q_EMIT profileChanged();
}

QString DjProfileViewModel::title() const
{
    switch (m_status) {
    case ListStatus::Ready:
        return m_profile->username();
    case ListStatus::Empty:
        return m_djUsername.value_or(u"Perfil de DJ"_s);
    case ListStatus::Loading:
        return m_djUsername.value_or(u"Cargando perfil..."_s);
    case ListStatus::Error:
        return m_djUsername.value_or(u"Error"_s);
    }
    return {};
}

QString DjProfileViewModel::username() const
{
    return m_profile ? m_profile->username() : QString();
}

QUrl DjProfileViewModel::pictureUrl() const
{
    if (!m_profile || !m_profile->profilePictureUrl())
        return {};
    return QUrl(*m_profile->profilePictureUrl());
}

QString DjProfileViewModel::ratingText() const
{
    if (!m_profile || !m_profile->averageDjRating())
        return {};
    return u"Rating DJ: "_s + QString::number(*m_profile->averageDjRating(), 'f', 1);
}

QString DjProfileViewModel::bio() const
{
    return m_profile ? m_profile->bio().value_or(QString()) : QString();
}

void DjProfileViewModel::openLink(int row)
{
    if (row < 0 || row >= m_links.rowCount())
        return;
    launchUrl(m_links.links()[row].address);
}

void DjProfileViewModel::launchUrl(const QString &link)
{
    Messenger &messenger = container().read(messengerProvider);
    switch (sonovela::openLink(container().read(urlLauncherProvider), linkAddress(link))) {
    case LinkOpening::Opened:
        break;
    case LinkOpening::Unsupported:
        messenger.show(u"Enlace no válido o no soportado: "_s + link, Messenger::Kind::Failure);
        break;
    case LinkOpening::Failed:
        messenger.show(u"No se pudo abrir el enlace: "_s + link, Messenger::Kind::Failure);
        break;
    }
}

void DjProfileViewModel::retry()
{
    m_query.refetch();
}

void DjProfileViewModel::reportPictureFailure()
{
    qCDebug(lcPictures).noquote() << "No se pudo cargar la imagen del DJ:" << pictureUrl().toString();
}

} // namespace sonovela
