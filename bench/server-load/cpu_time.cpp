#include "cpu_time.h"

#include <QByteArray>
#include <QFile>
#include <QList>

#include <unistd.h>

namespace sonovela::bench {

double cpuSecondsOf(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    // The command name may hold spaces: the fields are counted from the ')' that closes it.
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    constexpr int userTime = 11; // utime and stime, the 14th and 15th fields of the line
    if (fields.size() <= userTime + 1)
        return 0;
    return double(fields[userTime].toLongLong() + fields[userTime + 1].toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

double ownCpuSeconds()
{
    return cpuSecondsOf(getpid());
}

} // namespace sonovela::bench
