#include "bench_seeding.h"

#include "json_client.h"
#include "media/wav_synth.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>

#include <atomic>
#include <stdexcept>
#include <thread>

using namespace Qt::StringLiterals;
using sonovela::server::harness::Answer;
using sonovela::server::harness::JsonClient;

namespace sonovela::bench {

namespace {

// Short sets: the server counts a completion only once a set's length has passed since its stream was
// handed out, by its own clock, so a listener of the bench listens to each for real.
constexpr qint64 setDurationMs = 3 * 1000;
constexpr int registeringThreads = 4;
const QString folderId = u"sets-de-carga"_s;
const QString password = u"carga-secreta"_s;

void require(const Answer &answer, int status, const char *step)
{
    if (answer.status != status)
        throw std::runtime_error(std::string(step) + " answered " + std::to_string(answer.status) + ": "
                                 + answer.body.toStdString());
}

void registerAccount(JsonClient &client, const QString &username, const QString &email, bool isDj)
{
    require(client.post("/auth/register",
                        {{u"username"_s, username}, {u"email"_s, email}, {u"password"_s, password}, {u"is_dj"_s, isDj}}),
            201, "registration");
}

std::map<qint64, BenchSession> seedDjSets(quint16 port, const QString &djEmail, int setCount)
{
    JsonClient dj(port);
    registerAccount(dj, u"dj_carga"_s, djEmail, true);
    dj.setToken(dj.login(djEmail, password));
    require(dj.put("/profile/me/dj/drive-link", {{u"drive_folder_link"_s, folderId}}), 200, "drive link");
    const Answer synced = dj.post("/profile/me/dj/sync-sessions", {});
    require(synced, 200, "synchronisation");
    if (synced.object().value(u"imported"_s).toInteger() != setCount)
        throw std::runtime_error("synchronisation imported " + synced.body.toStdString());
    const Answer own = dj.get("/profile/me/dj/my-sessions");
    require(own, 200, "own sessions");
    std::map<qint64, BenchSession> sessions;
    for (const QJsonValue &value : own.json().toArray()) {
        const QJsonObject session = value.toObject();
        const qint64 id = session.value(u"id"_s).toInteger();
        sessions[id] = {id, session.value(u"drive_file_id"_s).toString(),
                        session.value(u"duration_ms"_s).toInteger(setDurationMs)};
    }
    return sessions;
}

std::vector<ListenerAccount> registerListeners(quint16 port, int count)
{
    std::vector<ListenerAccount> listeners;
    for (int index = 1; index <= count; ++index)
        listeners.push_back({u"oyente.carga.%1@example.test"_s.arg(index), password});
    std::atomic<int> next = 0;
    std::atomic<bool> failed = false;
    std::string failure;
    std::vector<std::thread> threads;
    for (int thread = 0; thread < registeringThreads; ++thread) {
        threads.emplace_back([&] {
            for (int index = next++; index < count && !failed; index = next++) {
                try {
                    // Each listener is a user of their own machine: sign-ups are throttled per client.
                    JsonClient client(port, {}, loopbackAddressOf(index));
                    registerAccount(client, u"oyente_carga_%1"_s.arg(index + 1), listeners[index].email, false);
                } catch (const std::runtime_error &error) {
                    if (!failed.exchange(true))
                        failure = error.what();
                }
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    if (failed)
        throw std::runtime_error(failure);
    return listeners;
}

} // namespace

std::string loopbackAddressOf(int index)
{
    return "127.1." + std::to_string(index / 250) + '.' + std::to_string(index % 250 + 1);
}

QString benchFolderPath(const QString &driveRoot)
{
    return driveRoot + u'/' + folderId;
}

void writeSetFiles(const QString &folderPath, int count)
{
    if (!QDir().mkpath(folderPath))
        throw std::runtime_error("cannot create " + folderPath.toStdString());
    const QByteArray header = server::SynthesisedSet(0, setDurationMs).read(0, server::SynthesisedSet::headerBytes);
    for (int index = 1; index <= count; ++index) {
        QFile file(folderPath + u"/set_de_carga_%1.wav"_s.arg(index, 4, 10, QChar(u'0')));
        if (!file.open(QIODevice::WriteOnly) || file.write(header) != header.size())
            throw std::runtime_error("cannot write " + file.fileName().toStdString());
    }
}

BenchAccounts seedAccounts(quint16 port, int listenerCount, int setCount)
{
    BenchAccounts accounts;
    accounts.djEmail = u"dj.carga@example.test"_s;
    accounts.djPassword = password;
    accounts.sessions = seedDjSets(port, accounts.djEmail, setCount);
    accounts.listeners = registerListeners(port, listenerCount);
    return accounts;
}

} // namespace sonovela::bench
