#pragma once

#include "core/view_model.h"
#include "models/user.h"
#include "widgets/list_status.h"
#include "widgets/reload_on_reconnect.h"

#include <QtQmlIntegration>

#include <optional>

namespace sonovela {

// The "Mis Listas" hub: the listener's three lists, and the DJ's own sessions for a DJ once the
// profile says so. Each entry opens its page.
class MyListsViewModel : public sonovela::ViewModel {
    Q_OBJECT
    QML_ELEMENT
    // The DJ entry follows the profile: a spinner while it loads, the entry (Ready) for a DJ, nothing
    // otherwise (Empty: a listener, or a profile the server refused; Error: no server to ask, which
    // loads again by itself once the connection is back).
    Q_PROPERTY(sonovela::ListStatus::Value djEntryStatus READ djEntryStatus NOTIFY djEntryChanged)
public:
    enum Entry { Discovered, Started, PendingRating, OwnDjSessions };
    Q_ENUM(Entry)

    using ViewModel::ViewModel;

    ListStatus::Value djEntryStatus() const { return m_djEntryStatus; }

    Q_INVOKABLE void open(sonovela::MyListsViewModel::Entry entry);

Q_SIGNALS:
    void djEntryChanged();

protected:
    void start() override;

private:
    void showProfile();

    Subscription<std::optional<User>> m_profile;
    ListStatus::Value m_djEntryStatus = ListStatus::Loading;
    ReloadOnReconnect m_reload{[this] { m_profile.refetch(); }};
};

} // namespace sonovela
