#include "seeded_server.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace sonovela::bench {

SeededServer::SeededServer(const QString &executable, int listenerCount, int setCount)
    : m_process(executable, preparedDataDir(m_dataDir, setCount), {})
{
    m_port = m_process.waitUntilListening();
    if (m_port == 0)
        throw std::runtime_error("the server did not start");
    m_accounts = seedAccounts(m_port, listenerCount, setCount);
}

QString SeededServer::preparedDataDir(const QTemporaryDir &dataDir, int setCount)
{
    if (!dataDir.isValid())
        throw std::runtime_error("cannot create a temporary data folder");
    writeSetFiles(benchFolderPath(dataDir.path() + u"/drive"_s), setCount);
    return dataDir.path();
}

} // namespace sonovela::bench
