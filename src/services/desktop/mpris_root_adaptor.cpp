#include "services/desktop/mpris_root_adaptor.h"

#include "services/desktop/application_id.h"
#include "services/desktop/desktop_window.h"
#include "services/desktop/orderly_quit.h"

using namespace Qt::StringLiterals;

namespace sonovela {

MprisRootAdaptor::MprisRootAdaptor(QObject *exported, DesktopWindow &window, OrderlyQuit &quit)
    : QDBusAbstractAdaptor(exported), m_window(window), m_quit(quit)
{
}

QString MprisRootAdaptor::identity() const
{
    return u"Sonovela"_s;
}

QString MprisRootAdaptor::desktopEntry() const
{
    return QString::fromLatin1(applicationId);
}

void MprisRootAdaptor::Raise()
{
    m_window.raise();
}

void MprisRootAdaptor::Quit()
{
    m_quit.quit();
}

} // namespace sonovela
