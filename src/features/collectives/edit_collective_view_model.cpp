#include "features/collectives/edit_collective_view_model.h"

#include "core/core_providers.h"
#include "core/logging_categories.h"
#include "features/collectives/collective_form.h"
#include "services/collective_queries.h"
#include "services/collective_service.h"
#include "services/post_action_message.h"
#include "services/profile_queries.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace sonovela {

namespace {

QString failureText(const QString &prefix)
{
    return prefix + withoutExceptionPrefix(describeException(std::current_exception()));
}

} // namespace

void EditCollectiveViewModel::setCollective(const QVariantMap &collective)
{
    if (collective == m_collectiveMap)
        return;
    m_collectiveMap = collective;
    m_collective = CollectiveArgument::fromMap(collective);
    m_name = m_collective.name;
    m_bio = m_collective.bio;
    Q_EMIT collectiveChanged();
    Q_EMIT fieldsChanged();
}

void EditCollectiveViewModel::setPicker(PicturePicker *picker)
{
    if (picker == m_picker)
        return;
    m_picker = picker;
    Q_EMIT pickerChanged();
}

void EditCollectiveViewModel::setName(const QString &name)
{
    if (name == m_name)
        return;
    m_name = name;
    Q_EMIT fieldsChanged();
}

void EditCollectiveViewModel::setBio(const QString &bio)
{
    if (bio == m_bio)
        return;
    m_bio = bio;
    Q_EMIT fieldsChanged();
}

void EditCollectiveViewModel::setNewPassword(const QString &newPassword)
{
    if (newPassword == m_newPassword)
        return;
    m_newPassword = newPassword;
    Q_EMIT fieldsChanged();
}

QString EditCollectiveViewModel::deletionPrompt() const
{
    return u"Para confirmar, escribe: \""_s + m_collective.name + u"\""_s;
}

void EditCollectiveViewModel::submitForm()
{
    m_nameError = collectiveForm::nameError(m_name);
    Q_EMIT validated();
    if (!m_nameError.isEmpty() || m_busy)
        return;
    save();
}

QCoro::Task<void> EditCollectiveViewModel::save()
{
    QPointer<EditCollectiveViewModel> self(this);
    setBusy(true);
    Container &app = container();
    Messenger &messenger = app.read(messengerProvider);
    Navigator &navigator = app.read(navigatorProvider);
    CollectiveService &service = app.read(collectiveServiceProvider);
    const qint64 collectiveId = m_collective.id;
    const std::optional<PickedFile> picture = m_picker ? m_picker->picture() : std::nullopt;
    const QString name = m_name.trimmed();
    const QString bio = m_bio.trimmed();
    const QString newPassword = m_newPassword;
    try {
        // A picture uploaded here stays even when the data update then fails.
        if (picture)
            co_await service.updateCollectiveImage(collectiveId, *picture);
        // The key goes as typed: the service leaves it out when it is empty.
        co_await service.updateCollective(collectiveId, bio, name, newPassword);
    } catch (...) {
        messenger.show(failureText(u"Error al actualizar: "_s), Messenger::Kind::Failure);
        if (self)
            self->setBusy(false);
        co_return;
    }
    app.invalidate(userProfileProvider);
    app.invalidate(collectiveMembersProvider, collectiveId);
    app.invalidate(allCollectivesProvider);
    if (!self)
        co_return;
    app.read(postActionMessageProvider).set(u"Colectivo actualizado con éxito."_s);
    navigator.pop();
    if (self)
        self->setBusy(false);
}

void EditCollectiveViewModel::showDeleteConfirmationDialog()
{
    if (m_busy)
        return;
    setDeletionError({});
    Q_EMIT deleteConfirmationRequested();
}

bool EditCollectiveViewModel::confirmDeletion(const QString &typedName)
{
    if (typedName != m_collective.name) {
        setDeletionError(u"El nombre no coincide."_s);
        return false;
    }
    setDeletionError({});
    deleteCollective();
    return true;
}

QCoro::Task<void> EditCollectiveViewModel::deleteCollective()
{
    QPointer<EditCollectiveViewModel> self(this);
    setBusy(true);
    Container &app = container();
    Messenger &messenger = app.read(messengerProvider);
    Navigator &navigator = app.read(navigatorProvider);
    const CollectiveArgument collective = m_collective;
    try {
        co_await app.read(collectiveServiceProvider).deleteCollective(collective.id);
    } catch (...) {
        messenger.show(failureText(u"Error al eliminar: "_s), Messenger::Kind::Failure);
        if (self)
            self->setBusy(false);
        co_return;
    }
    app.invalidate(userProfileProvider);
    app.invalidate(allCollectivesProvider);
    app.read(postActionMessageProvider).set(u"Colectivo \""_s + collective.name + u"\" eliminado."_s);
    navigator.popToFirst();
    if (self)
        self->setBusy(false);
}

void EditCollectiveViewModel::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    Q_EMIT busyChanged();
}

void EditCollectiveViewModel::setDeletionError(const QString &error)
{
    if (error == m_deletionError)
        return;
    m_deletionError = error;
    Q_EMIT deletionErrorChanged();
}

void EditCollectiveViewModel::reportPictureFailure() const
{
    qCDebug(lcPictures).noquote() << u"Error cargando imagen del colectivo: "_s + imageUrl();
}

} // namespace sonovela
