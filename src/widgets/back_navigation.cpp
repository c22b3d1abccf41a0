#include "widgets/back_navigation.h"

#include "core/core_providers.h"

namespace sonovela {

void BackNavigation::back()
{
    container().read(navigatorProvider).pop();
}

} // namespace sonovela
