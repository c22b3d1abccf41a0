#include "picture_log_spy.h"

#include "core/logging_categories.h"

#include <QtGlobal>

namespace sonovela::testing {

namespace {

QStringList *activeLines = nullptr;
QtMessageHandler previousHandler = nullptr;

// The category object is a static the logging macros only read; switching its level is what
// QT_LOGGING_RULES would do.
QLoggingCategory &pictures()
{
    return const_cast<QLoggingCategory &>(lcPictures());
}

void collect(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (activeLines && qstrcmp(context.category, lcPictures().categoryName()) == 0)
        activeLines->append(message);
    else if (previousHandler)
        previousHandler(type, context, message);
}

} // namespace

PictureLogSpy::PictureLogSpy() : m_wasEnabled(lcPictures().isDebugEnabled())
{
    Q_ASSERT(!activeLines);
    activeLines = &m_lines;
    pictures().setEnabled(QtDebugMsg, true);
    previousHandler = qInstallMessageHandler(collect);
}

PictureLogSpy::~PictureLogSpy()
{
    qInstallMessageHandler(previousHandler);
    pictures().setEnabled(QtDebugMsg, m_wasEnabled);
    activeLines = nullptr;
}

} // namespace sonovela::testing
