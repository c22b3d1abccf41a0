#include "services/url_launcher.h"

#include <QDesktopServices>

using namespace Qt::StringLiterals;

namespace sonovela {

bool isWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme();
    return url.isValid() && (scheme == u"http"_s || scheme == u"https"_s) && !url.host().isEmpty();
}

bool DesktopUrlLauncher::canLaunch(const QUrl &url) const
{
    return isWebAddress(url);
}

bool DesktopUrlLauncher::launch(const QUrl &url)
{
    return canLaunch(url) && QDesktopServices::openUrl(url);
}

const Provider<UrlLauncher> urlLauncherProvider{"urlLauncherProvider",
                                                [](Container &) { return std::make_unique<DesktopUrlLauncher>(); }};

} // namespace sonovela
