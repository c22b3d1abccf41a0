#include "features/collectives/join_dialog_view_model.h"

#include "core/core_providers.h"
#include "services/collective_service.h"
#include "services/profile_queries.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace sonovela {

void JoinDialogViewModel::setCollectiveId(qint64 collectiveId)
{
    if (collectiveId == m_collectiveId)
        return;
    m_collectiveId = collectiveId;
    Q_EMIT collectiveChanged();
}

void JoinDialogViewModel::setCollectiveName(const QString &collectiveName)
{
    if (collectiveName == m_collectiveName)
        return;
    m_collectiveName = collectiveName;
    Q_EMIT collectiveChanged();
}

QString JoinDialogViewModel::title() const
{
    return isDefaultCollective() ? u"Volver al Colectivo Principal"_s : u"Unirse a \""_s + m_collectiveName + u"\""_s;
}

void JoinDialogViewModel::setPassword(const QString &password)
{
    if (password == m_password)
        return;
    m_password = password;
    Q_EMIT passwordChanged();
    setErrors(m_validationError, {});
}

void JoinDialogViewModel::submitJoin()
{
    if (m_busy)
        return;
    if (!isDefaultCollective() && m_password.isEmpty()) {
        setErrors(u"Por favor, introduce la clave."_s, m_errorText);
        return;
    }
    setErrors({}, m_errorText);
    join();
}

QCoro::Task<void> JoinDialogViewModel::join()
{
    QPointer<JoinDialogViewModel> self(this);
    setBusy(true);
    Container &app = container();
    Messenger &messenger = app.read(messengerProvider);
    const bool backToMain = isDefaultCollective();
    const QString name = m_collectiveName;
    const QString key = backToMain ? QString() : m_password;
    try {
        co_await app.read(collectiveServiceProvider).joinCollective(m_collectiveId, key);
    } catch (...) {
        if (self) {
            self->setErrors({}, withoutExceptionPrefix(describeException(std::current_exception())));
            self->setBusy(false);
        }
        co_return;
    }
    app.invalidate(userProfileProvider);
    if (!self)
        co_return;
    Q_EMIT self->joined();
    messenger.show(backToMain ? u"Has vuelto al colectivo principal."_s : u"¡Te has unido a \""_s + name + u"\"!"_s,
                   Messenger::Kind::Success);
    if (self)
        self->setBusy(false);
}

void JoinDialogViewModel::setErrors(const QString &validationError, const QString &errorText)
{
    const QString before = keyError();
    m_validationError = validationError;
    m_errorText = errorText;
    if (keyError() != before)
        Q_EMIT keyErrorChanged();
}

void JoinDialogViewModel::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    Q_EMIT busyChanged();
}

} // namespace sonovela
