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
    DjEntry entry = Hidden;
    if (value.hasError())
        entry = Hidden;
    else if (!value.value())
        entry = ProfileLoading;
    else if (const std::optional<User> &user = *value.value(); user && user->isDj())
        entry = Shown;
    if (entry == m_djEntry)
        return;
    m_djEntry = entry;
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
        if (m_djEntry == Shown)
            navigator.push(u"MyOwnDjSessionsScreen"_s);
        break;
    }
}

} // namespace sonovela
