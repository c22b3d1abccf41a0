#include "widgets/title_bar_guard.h"

#include "core/core_providers.h"

namespace sonovela {

const Provider<RecentPageClose> recentPageCloseProvider{
    "recentPageCloseProvider",
    [](Container &container) { return std::make_unique<RecentPageClose>(container.read(schedulerProvider)); }};

bool TitleBarGuard::acceptsClick() const
{
    return !isAttached() || container().read(recentPageCloseProvider).isCalm();
}

} // namespace sonovela
