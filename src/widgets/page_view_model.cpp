#include "widgets/page_view_model.h"

#include "core/core_providers.h"

namespace sonovela {

void PageViewModel::close()
{
    if (mayClose())
        container().read(navigatorProvider).pop();
}

} // namespace sonovela
