#include "features/my_lists/my_lists_view_model.h"

#include "core/core_providers.h"
#include "services/profile_queries.h"

using namespace Qt::StringLiterals;

namespace sonovela {

void MyListsViewModel::start()
{
    m_profile = container().subscribe(userProfileProvider);
    m_profile.connect(this, [this] { showProfile(); });
    showProfile();
}

void MyListsViewModel::showProfile()
{
    const AsyncValue<std::optional<User>> &value = m_profile.value();
    ListStatus::Value status = ListStatus::Empty;
    if (value.hasError())
        status = ListStatus::Error;
    else if (!value.value())
        status = ListStatus::Loading;
    else if (const std::optional<User> &user = *value.value(); user && user->isDj())
        status = ListStatus::Ready;
    m_reload.follow(container(), status, value.errorText());
    if (status == m_djEntryStatus)
        return;
    m_djEntryStatus = status;
    Q_EMIT djEntryChanged();
}

void MyListsViewModel::open(Entry entry)
{
    Navigator &navigator = container().read(navigatorProvider);
    switch (entry) {
    case Discovered:
        navigator.push(u"DiscoveredSessionsScreen"_s);
        break;
    case Started:
        navigator.push(u"StartedSessionsScreen"_s);
        break;
    case PendingRating:
        navigator.push(u"PendingRatingSessionsScreen"_s);
        break;
    case OwnDjSessions:
        if (m_djEntryStatus == ListStatus::Ready)
            navigator.push(u"MyOwnDjSessionsScreen"_s);
        break;
    }
}

} // namespace sonovela
