#pragma once

#include "bench_seeding.h"
#include "server_process.h"

#include <QTemporaryDir>

namespace sonovela::bench {

// The real demo server on a fresh temporary data folder holding `setCount` sets of the bench DJ,
// seeded through its endpoints with `listenerCount` listeners; killed with this object unless
// stopped first. Throws std::runtime_error when a step fails.
class SeededServer {
public:
    SeededServer(const QString &executable, int listenerCount, int setCount);

    server::harness::ServerProcess &process() { return m_process; }
    quint16 port() const { return m_port; }
    const BenchAccounts &accounts() const { return m_accounts; }

private:
    static QString preparedDataDir(const QTemporaryDir &dataDir, int setCount);

    QTemporaryDir m_dataDir;
    server::harness::ServerProcess m_process;
    quint16 m_port = 0;
    BenchAccounts m_accounts;
};

} // namespace sonovela::bench
