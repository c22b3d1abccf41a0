#include "services/desktop/desktop_window.h"

namespace sonovela {

const Provider<DesktopWindow> desktopWindowProvider{
    "desktopWindowProvider", [](Container &) { return std::make_unique<DesktopWindow>(); }};

} // namespace sonovela
