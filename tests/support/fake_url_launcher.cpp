#include "fake_url_launcher.h"

namespace sonovela::testing {

bool FakeUrlLauncher::canLaunch(const QUrl &url) const
{
    checked.append(url);
    return canLaunchAnswer;
}

bool FakeUrlLauncher::launch(const QUrl &url)
{
    launched.append(url);
    return launchAnswer;
}

FakeUrlLauncher &installFakeUrlLauncher(Container &container)
{
    container.overrideWith(urlLauncherProvider, [](Container &) { return std::make_unique<FakeUrlLauncher>(); });
    return static_cast<FakeUrlLauncher &>(container.read(urlLauncherProvider));
}

} // namespace sonovela::testing
