#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <chrono>

namespace sonovela::server::harness {

// The real server executable on a data folder, started as a child process on a free loopback port.
class ServerProcess {
public:
    // `environment` adds to (or overrides) this process's environment, e.g. the seed passwords.
    ServerProcess(const QString &executable, const QString &dataDir, const QProcessEnvironment &environment);
    ~ServerProcess();
    ServerProcess(const ServerProcess &) = delete;
    ServerProcess &operator=(const ServerProcess &) = delete;

    // The port from the line the server prints once it listens; 0 when it never comes.
    quint16 waitUntilListening(std::chrono::milliseconds within = std::chrono::seconds(60));
    // SIGKILL: no handler runs, nothing is flushed or closed by the server.
    void killNow();
    // SIGTERM, as a user stops it; true when it exited by itself with status 0 in time.
    bool stop(std::chrono::milliseconds within = std::chrono::seconds(30));
    qint64 processId() const { return m_process.processId(); }

private:
    QProcess m_process;
};

} // namespace sonovela::server::harness
