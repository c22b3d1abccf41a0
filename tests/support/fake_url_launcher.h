#pragma once

#include "services/url_launcher.h"

#include <QList>

namespace sonovela::testing {

// A launcher that opens nothing: it answers as told and records what it was asked.
class FakeUrlLauncher final : public UrlLauncher {
public:
    bool canLaunch(const QUrl &url) const override;
    bool launch(const QUrl &url) override;

    bool canLaunchAnswer = true;
    bool launchAnswer = true;
    mutable QList<QUrl> checked;
    QList<QUrl> launched;
};

// Installs a fake launcher in `container` (before its first read) and returns it.
FakeUrlLauncher &installFakeUrlLauncher(Container &container);

} // namespace sonovela::testing
