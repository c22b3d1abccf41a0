#pragma once

#include <QString>

#include <map>
#include <string>
#include <vector>

namespace sonovela::bench {

struct ListenerAccount {
    QString email;
    QString password;
};

// A set of the bench's DJ, as the listeners stream and vote it.
struct BenchSession {
    qint64 id = 0;
    QString driveFileId;
    qint64 durationMs = 0;
};

struct BenchAccounts {
    QString djEmail;
    QString djPassword;
    std::map<qint64, BenchSession> sessions;
    std::vector<ListenerAccount> listeners;
};

// The drive folder (under the server's drive root) that holds the bench DJ's sets.
QString benchFolderPath(const QString &driveRoot);
// Writes `count` three-second WAV sets as headers alone: the server reads a set's length from its header,
// and the bench never streams the audio itself.
void writeSetFiles(const QString &folderPath, int count);

// The index-th of a range of loopback addresses (127.1.x.y), each standing for another machine.
std::string loopbackAddressOf(int index);

// Through the server's own endpoints: registers a DJ, links and synchronises the folder of sets, and
// registers the listeners (a few at a time, since each registration hashes a password).
// Throws std::runtime_error naming the step that failed.
BenchAccounts seedAccounts(quint16 port, int listenerCount, int setCount);

} // namespace sonovela::bench
