#include "features/collectives/create_collective_view_model.h"

#include "core/core_providers.h"
#include "features/collectives/collective_form.h"
#include "services/collective_queries.h"
#include "services/collective_service.h"
#include "services/profile_queries.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace sonovela {

void CreateCollectiveViewModel::setName(const QString &name)
{
    if (name == m_name)
        return;
    m_name = name;
    Q_EMIT fieldsChanged();
}

void CreateCollectiveViewModel::setBio(const QString &bio)
{
    if (bio == m_bio)
        return;
    m_bio = bio;
    Q_EMIT fieldsChanged();
}

void CreateCollectiveViewModel::setPassword(const QString &password)
{
    if (password == m_password)
        return;
    m_password = password;
    Q_EMIT fieldsChanged();
}

void CreateCollectiveViewModel::submitForm()
{
    if (m_busy || !validate())
        return;
    create();
}

bool CreateCollectiveViewModel::validate()
{
    m_nameError = collectiveForm::nameError(m_name);
    m_passwordError = collectiveForm::keyError(m_password);
    Q_EMIT validated();
    return m_nameError.isEmpty() && m_passwordError.isEmpty();
}

QCoro::Task<void> CreateCollectiveViewModel::create()
{
    QPointer<CreateCollectiveViewModel> self(this);
    // Both outcomes are reported even when the screen has gone meanwhile.
    Container &app = container();
    Navigator &navigator = app.read(navigatorProvider);
    Messenger &messenger = app.read(messengerProvider);
    setBusy(true);
    try {
        co_await app.read(collectiveServiceProvider).createCollective(m_name.trimmed(), m_bio.trimmed(), m_password.trimmed());
        app.invalidate(allCollectivesProvider);
        app.invalidate(userProfileProvider);
        messenger.show(u"¡Colectivo creado con éxito! Ya eres miembro."_s, Messenger::Kind::Success);
        navigator.popToFirst();
    } catch (...) {
        messenger.show(u"Error: "_s + withoutExceptionPrefix(describeException(std::current_exception())),
                       Messenger::Kind::Failure);
    }
    if (self)
        self->setBusy(false);
}

void CreateCollectiveViewModel::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    Q_EMIT busyChanged();
}

} // namespace sonovela
