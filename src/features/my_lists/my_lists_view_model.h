#pragma once

#include "core/view_model.h"
#include "models/user.h"

#include <QtQmlIntegration>

#include <optional>

namespace sonovela {

// The "Mis Listas" hub: the listener's three lists, and the DJ's own sessions for a DJ once the
// profile says so. Each entry opens its page.
class MyListsViewModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(DjEntry djEntry READ djEntry NOTIFY djEntryChanged)
public:
    enum Entry { Discovered, Started, PendingRating, OwnDjSessions };
    Q_ENUM(Entry)
    // The DJ entry: a spinner while the profile loads, the entry for a DJ, nothing otherwise
    // (also when the profile could not be had).
    enum DjEntry { ProfileLoading, Hidden, Shown };
    Q_ENUM(DjEntry)

    using ViewModel::ViewModel;

    DjEntry djEntry() const { return m_djEntry; }

    Q_INVOKABLE void open(sonovela::MyListsViewModel::Entry entry);

Q_SIGNALS:
    void djEntryChanged();

protected:
    void start() override;

private:
    void showProfile();

    Subscription<std::optional<User>> m_profile;
    DjEntry m_djEntry = ProfileLoading;
};

} // namespace sonovela
