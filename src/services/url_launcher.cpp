#include "services/url_launcher.h"

#include "core/process_environment.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>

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
    if (!canLaunch(url))
        return false;
    // The desktop's opener, in the user's own environment: what the app set for its own libraries
    // (the rasteriser's threads, Qt Quick's buffers, the theme, the sound's role) would otherwise
    // reach the browser. Where the desktop has no opener, Qt finds one of its own.
    const QString opener = QStandardPaths::findExecutable(u"xdg-open"_s);
    if (opener.isEmpty())
        return QDesktopServices::openUrl(url);
    QProcess process;
    process.setProgram(opener);
    process.setArguments({url.toString(QUrl::FullyEncoded)});
    process.setProcessEnvironment(environmentForStartedPrograms());
    return process.startDetached();
}

const Provider<UrlLauncher> urlLauncherProvider{"urlLauncherProvider",
                                                [](Container &) { return std::make_unique<DesktopUrlLauncher>(); }};

} // namespace sonovela
