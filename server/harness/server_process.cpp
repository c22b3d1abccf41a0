#include "server_process.h"

#include <QDeadlineTimer>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace sonovela::server::harness {

ServerProcess::ServerProcess(const QString &executable, const QString &dataDir, const QProcessEnvironment &environment)
{
    QProcessEnvironment merged = QProcessEnvironment::systemEnvironment();
    merged.insert(environment);
    m_process.setProcessEnvironment(merged);
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(executable, {u"--data-dir"_s, dataDir, u"--port"_s, u"0"_s});
}

ServerProcess::~ServerProcess()
{
    killNow();
}

quint16 ServerProcess::waitUntilListening(std::chrono::milliseconds within)
{
    static const QRegularExpression urlLine(u"SONOVELA_DEMO_SERVER_URL=http://127\\.0\\.0\\.1:(\\d+)"_s);
    QDeadlineTimer deadline(within);
    QByteArray output;
    while (!deadline.hasExpired() && m_process.waitForReadyRead(int(deadline.remainingTime()))) {
        output += m_process.readAllStandardOutput();
        const QRegularExpressionMatch match = urlLine.match(QString::fromUtf8(output));
        if (match.hasMatch())
            return quint16(match.captured(1).toUInt());
    }
    return 0;
}

void ServerProcess::killNow()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    m_process.waitForFinished();
}

bool ServerProcess::stop(std::chrono::milliseconds within)
{
    if (m_process.state() == QProcess::NotRunning)
        return false;
    m_process.terminate();
    if (!m_process.waitForFinished(int(within.count()))) {
        killNow();
        return false;
    }
    return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
}

} // namespace sonovela::server::harness
