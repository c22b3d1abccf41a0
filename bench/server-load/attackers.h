#pragma once

#include <QtGlobal>

#include <atomic>
#include <map>
#include <thread>
#include <vector>

namespace sonovela::bench {

// Attacks run beside the listeners, on loopback only, bounded in count and stopped with the run:
// sign-in loops with wrong passwords for random e-mails, each from a loopback address of its own (so no
// per-e-mail or per-client count stops them all), and sockets that send a request head a byte a second,
// connecting again whenever the server closes them.
class Attackers {
public:
    Attackers(quint16 port, int wrongPasswordLoops, int slowHeaderSockets);
    ~Attackers();
    Attackers(const Attackers &) = delete;
    Attackers &operator=(const Attackers &) = delete;

    // Ends every attack and waits for its thread.
    void stop();

    // The sign-in answers the loops got, by status (0: no answer).
    std::map<int, qint64> signInAnswers() const;
    // Times the server closed a slow socket before its head was complete.
    qint64 slowSocketsClosed() const { return m_slowClosed.load(); }

private:
    void guessPasswords(quint16 port, int index);
    void trickleHeaders(quint16 port);

    std::atomic<bool> m_stop = false;
    std::atomic<qint64> m_slowClosed = 0;
    std::vector<std::vector<qint64>> m_answers; // per loop: counts by status / 100 (0 to 5)
    std::vector<std::thread> m_threads;
};

} // namespace sonovela::bench
