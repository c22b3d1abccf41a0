#pragma once

#include "core/container.h"

#include <QUrl>

namespace sonovela {

// Opens addresses outside the app (the system browser). Each operation answers yes or no.
class UrlLauncher {
public:
    virtual ~UrlLauncher() = default;

    virtual bool canLaunch(const QUrl &url) const = 0;
    virtual bool launch(const QUrl &url) = 0;
};

// Whether `url` is a well-formed web address (http or https, with a host): the only kind the app
// ever hands to the system, so a link from a profile can never start a local program or file.
bool isWebAddress(const QUrl &url);

// The desktop's default handler for web addresses; anything else it refuses without asking it.
class DesktopUrlLauncher final : public UrlLauncher {
public:
    bool canLaunch(const QUrl &url) const override;
    bool launch(const QUrl &url) override;
};

extern const Provider<UrlLauncher> urlLauncherProvider;

} // namespace sonovela
