#pragma once

#include "services/connection_watch.h"
#include "widgets/list_status.h"

#include <functional>
#include <memory>

namespace sonovela {

// Loads a page again by itself once the connection may be back, after its load failed for want of
// a server. A failure the server answered (a 404, a 500 with its message) waits for "Reintentar".
class ReloadOnReconnect {
public:
    // `reload` asks again for what failed, as the page's "Reintentar" does.
    explicit ReloadOnReconnect(std::function<void()> reload);
    ReloadOnReconnect(const ReloadOnReconnect &) = delete;
    ReloadOnReconnect &operator=(const ReloadOnReconnect &) = delete;
    ~ReloadOnReconnect();

    // Follows what the page shows after each change: its status and, for a failure, the failure's
    // own text (without the page's prefix). A connection failure starts the watch, any other
    // settled state ends it; a load that is still running changes nothing.
    void follow(Container &container, ListStatus::Value status, const QString &failure);

private:
    void reloadUnlessLoading();

    std::function<void()> m_reload;
    ListStatus::Value m_status = ListStatus::Loading;
    // Made at the first connection failure: most pages never need one.
    std::unique_ptr<ConnectionWatch> m_watch;
};

} // namespace sonovela
