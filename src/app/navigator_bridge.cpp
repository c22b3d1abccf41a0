#include "app/navigator_bridge.h"

#include "core/core_providers.h"
#include "widgets/title_bar_guard.h"

namespace sonovela {

void NavigatorBridge::start()
{
    const Navigator &navigator = container().read(navigatorProvider);
    connect(&navigator, &Navigator::pushRequested, this, &NavigatorBridge::pushRequested);
    connect(&navigator, &Navigator::popRequested, this, &NavigatorBridge::popRequested);
    connect(&navigator, &Navigator::popToFirstRequested, this, &NavigatorBridge::popToFirstRequested);
}

void NavigatorBridge::notePageClosed()
{
    container().read(recentPageCloseProvider).notePageClosed();
}

} // namespace sonovela
