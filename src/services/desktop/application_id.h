#pragma once

namespace sonovela {

// The app's reverse-DNS id: its desktop file, icon and metainfo carry this name, and the desktop
// ties windows, notifications and media controls to the installed app through it.
inline constexpr auto applicationId = "app.sonovela.Sonovela";

} // namespace sonovela
