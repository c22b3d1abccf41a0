#include "widgets/dj_sync.h"

#include "core/app_error.h"
#include "core/core_providers.h"
#include "services/profile_service.h"
#include "services/session_queries.h"

using namespace Qt::StringLiterals;

namespace sonovela {

QCoro::Task<void> requestDjSync(Container &entries, QPointer<const QObject> screen, DjSyncTelling telling)
{
    // Taken now: the messenger and the service outlive any screen.
    Messenger &messenger = entries.read(messengerProvider);
    ProfileService &profiles = entries.read(profileServiceProvider);
    messenger.showProgress(u"Iniciando sincronización..."_s, telling.startedDurationMs);
    bool requested = false;
    try {
        co_await profiles.requestDjSync();
        requested = true;
        if (screen)
            messenger.show(telling.requestedText, Messenger::Kind::Info);
    } catch (...) {
        if (screen)
            messenger.show(telling.failurePrefix + describeException(std::current_exception()), Messenger::Kind::Failure);
    }
    if (telling.refetchesEitherWay || (requested && screen))
        entries.invalidate(myOwnDjSessionsProvider);
}

} // namespace sonovela
