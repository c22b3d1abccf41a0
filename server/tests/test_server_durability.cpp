#include "json_client.h"
#include "server_process.h"
#include "storage/database.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <optional>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;
using namespace sonovela::server;
using harness::Answer;
using Client = harness::JsonClient;

namespace {

constexpr int rounds = 3;
constexpr qint64 maxPositionSeconds = 20 * 60;
// These two passwords go both into the server's environment and into the writers' logins, so they
// have to stay the same constants.
const QString listenerPassword = u"oyente-durable"_s;
const QString djPassword = u"dj-durable-pass"_s;

// The real executable with the seed passwords of this test.
std::unique_ptr<harness::ServerProcess> startServer(const QString &dataDir)
{
    QProcessEnvironment environment;
    environment.insert(u"SONOVELA_DEMO_LISTENER_PASSWORD"_s, listenerPassword);
    environment.insert(u"SONOVELA_DEMO_DJ_PASSWORD"_s, djPassword);
    return std::make_unique<harness::ServerProcess>(QStringLiteral(SONOVELA_DEMO_SERVER_EXECUTABLE), dataDir, environment);
}

// A write the server acknowledged, or the one it never answered.
struct Write {
    enum Kind { Progress, Vote, Bio } kind;
    qint64 sessionId = 0;
    // Milliseconds for Progress, stars for Vote, the step number for Bio and 0 for Completed. Bio
    // belongs to no session and keeps sessionId 0.
    qint64 value = 0;
};

// Turns a step number into the profile text, so the log can hold a plain integer and the check can
// rebuild the exact text: step 12 gives "Ráfaga 12".
QString bioOfStep(qint64 step)
{
    return u"Ráfaga %1"_s.arg(step);
}

std::string sessionPath(qint64 sessionId, const char *action)
{
    return "/users/me/sessions/" + std::to_string(sessionId) + '/' + action;
}

// One account writing as fast as the server answers: progress saves, profile changes, and votes on the
// sessions pending its rating (a completion needs a whole set's time of listening), until the server is gone.
class Writer {
public:
    struct Account {
        QString email;
        QString password;
        bool isDj = false;
    };

    explicit Writer(Account account) : m_account(std::move(account)) {}

    const Account &account() const { return m_account; }
    const std::vector<Write> &acknowledged() const { return m_acknowledged; }
    const std::optional<Write> &unanswered() const { return m_unanswered; }
    const QString &fault() const { return m_fault; }
    const QList<qint64> &progressSessions() const { return m_progressSessions; }

    // Reads what this account may write to on the freshly started server.
    bool prepare(quint16 port, QString &token)
    {
        Client client(port, token);
        if (token.isEmpty())
            client.setToken(token = client.login(m_account.email, m_account.password));
        const Answer discovery = client.get("/sessions");
        const Answer pending = client.get("/users/me/sessions/pending-rating");
        if (discovery.status != 200 || pending.status != 200)
            return false;
        QList<qint64> pendingIds;
        for (const QJsonValue &session : pending.json().toArray())
            pendingIds.append(session.toObject().value(u"id"_s).toInteger());
        m_progressSessions.clear();
        m_voteTargets.clear();
        // Two sessions only get progress saves (and so stay "started"); the rest are voted.
        for (const QJsonValue &value : discovery.json().toArray()) {
            const QJsonObject session = value.toObject();
            const qint64 id = session.value(u"id"_s).toInteger();
            if (pendingIds.contains(id))
                m_voteTargets.push_back(id);
            else if (m_progressSessions.size() < 2)
                m_progressSessions.append(id);
        }
        m_token = token;
        return true;
    }

    // Runs until a request gets no answer or `stop` is set; any answer but the expected one is a fault.
    void run(quint16 port, std::atomic<int> &acknowledgedWrites, const std::atomic<bool> &stop)
    {
        Client client(port, m_token);
        for (qint64 step = m_nextStep; !stop.load(); ++step) {
            m_nextStep = step + 1;
            const qint64 progressSession = m_progressSessions.at(step % m_progressSessions.size());
            // Positions stay within the shortest set.
            if (!send(client, {Write::Progress, progressSession, 1000 * (1 + step % maxPositionSeconds)}, acknowledgedWrites)
                || !send(client, {Write::Bio, 0, step}, acknowledgedWrites))
                return;
            if (m_voteTargets.empty())
                continue;
            if (!send(client, {Write::Vote, m_voteTargets.back(), 1 + step % 10}, acknowledgedWrites))
                return;
            m_voteTargets.pop_back();
        }
    }

private:
    bool send(Client &client, const Write &write, std::atomic<int> &acknowledgedWrites)
    {
        Answer answer;
        int expected = 200;
        switch (write.kind) {
        case Write::Progress:
            answer = client.post(sessionPath(write.sessionId, "progress"), {{u"progress_ms"_s, write.value}});
            break;
        case Write::Vote:
            expected = 201;
            answer = client.post("/sessions/" + std::to_string(write.sessionId) + "/vote", {{u"stars"_s, write.value}});
            break;
        case Write::Bio:
            answer = client.put(
                "/profile/me",
                {{u"bio"_s, bioOfStep(write.value)}, {u"is_dj"_s, m_account.isDj}, {u"social_links"_s, QJsonValue::Null}});
            break;
        }
        if (answer.status == 0) {
            m_unanswered = write;
            return false;
        }
        if (answer.status != expected) {
            m_fault = u"%1 answered %2: %3"_s.arg(m_account.email).arg(answer.status).arg(QString::fromUtf8(answer.body));
            return false;
        }
        m_acknowledged.push_back(write);
        ++acknowledgedWrites;
        return true;
    }

    Account m_account;
    QString m_token;
    QList<qint64> m_progressSessions;
    std::vector<qint64> m_voteTargets;
    std::vector<Write> m_acknowledged;
    std::optional<Write> m_unanswered;
    QString m_fault;
    // Carries on over the rounds and is not reset by prepare.
    qint64 m_nextStep = 1;
};

// Every writer on a thread of its own; the threads end once the server is gone, and at the latest when
// the burst goes out of scope.
class Burst {
public:
    Burst(std::vector<Writer> &writers, quint16 port)
    {
        // Each thread holds a reference to its element of the vector, so the vector must neither
        // grow nor go away while the burst lives.
        for (Writer &writer : writers) {
            m_threads.emplace_back([this, &writer, port] {
                writer.run(port, m_acknowledged, m_stop);
                ++m_finished;
            });
        }
    }

    // After a kill the writers end by themselves on their next request. The flag is for the case
    // where the server still answers, such as a wait that timed out; without it the join would not
    // return.
    ~Burst()
    {
        m_stop = true;
        for (std::thread &thread : m_threads)
            thread.join();
    }

    int acknowledged() const { return m_acknowledged.load(); }
    // A writer stops early only on a fault or when the server is gone.
    bool anyWriterFinished() const { return m_finished.load() > 0; }

private:
    std::atomic<int> m_acknowledged = 0;
    std::atomic<int> m_finished = 0;
    std::atomic<bool> m_stop = false;
    std::vector<std::thread> m_threads;
};

// The last value acknowledged for a key, or none.
template<typename Match>
std::optional<qint64> lastAcknowledged(const std::vector<Write> &writes, Match matches)
{
    // Later writes to the same key replace earlier ones on the server, so just the last match
    // counts: progress saves of 1000 and then 3000 give 3000.
    std::optional<qint64> last;
    for (const Write &write : writes) {
        if (matches(write))
            last = write.value;
    }
    return last;
}

// Gives an empty object when no record has the id. Reading a field from it yields the caller's
// default, so a lost record shows up as a wrong value.
QJsonObject byId(const QJsonArray &records, qint64 id)
{
    for (const QJsonValue &record : records) {
        if (record.toObject().value(u"id"_s).toInteger() == id)
            return record.toObject();
    }
    return {};
}

} // namespace

// Every write the server acknowledged survives the process being killed at any moment.
class TestServerDurability : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void acknowledgedWritesSurviveAKill()
    {
        QTemporaryDir dataDir;
        QVERIFY(dataDir.isValid());
        // The writers outlive the rounds, so each check also covers what was acknowledged before
        // earlier kills.
        std::vector<Writer> writers;
        writers.emplace_back(Writer::Account{u"oyente@sonovela.test"_s, listenerPassword, false});
        writers.emplace_back(Writer::Account{u"dj@sonovela.test"_s, djPassword, true});
        writers.emplace_back(Writer::Account{u"rafaga@example.test"_s, u"secreto-1"_s, false});
        std::vector<QString> tokens(writers.size());

        auto server = startServer(dataDir.path());
        quint16 port = server->waitUntilListening();
        QVERIFY2(port != 0, "the server did not start");
        // The first two accounts log in with the seed passwords; this one has to be registered
        // before its first prepare can log in.
        const Answer registered = Client(port).post("/auth/register", {{u"username"_s, u"rafaga"_s},
                                                                       {u"email"_s, writers[2].account().email},
                                                                       {u"password"_s, writers[2].account().password},
                                                                       {u"is_dj"_s, false}});
        QCOMPARE(registered.status, 201);

        for (int round = 1; round <= rounds; ++round) {
            for (std::size_t index = 0; index < writers.size(); ++index)
                QVERIFY(writers[index].prepare(port, tokens[index]));

            // Killed at a different depth of the burst each round.
            const int killAfter = 40 + 60 * round;
            // The threshold counts the writes of one burst: 100 in the first round, 160 in the
            // second and 220 in the third.
            int acknowledgedWrites = 0;
            bool killedMidBurst = false;
            {
                // The inner scope ends the burst: its destructor joins the threads, and the logs
                // read below no longer change.
                const Burst burst(writers, port);
                // A finished writer also ends the wait, so an early fault is reported at once
                // instead of after a minute.
                QTRY_VERIFY_WITH_TIMEOUT(burst.acknowledged() >= killAfter || burst.anyWriterFinished(), 60'000);
                // Has to be read before the kill, because afterwards every writer finishes.
                killedMidBurst = !burst.anyWriterFinished();
                server->killNow();
                acknowledgedWrites = burst.acknowledged();
            }
            // Faults come first: a writer that stopped on one also clears killedMidBurst, and its
            // message tells more.
            for (const Writer &writer : writers)
                QVERIFY2(writer.fault().isEmpty(), qPrintable(writer.fault()));
            QVERIFY2(killedMidBurst, "a writer stopped before the server was killed");
            qsizetype votes = 0;
            for (const Writer &writer : writers)
                votes += std::count_if(writer.acknowledged().begin(), writer.acknowledged().end(),
                                       [](const Write &write) { return write.kind == Write::Vote; });
            qInfo("round %d: killed after %d acknowledged writes (%lld votes in all so far)", round, acknowledgedWrites,
                  qlonglong(votes));

            // Runs between the kill and the restart, while no server has the file open.
            checkDatabaseFile(dataDir.path());
            server = startServer(dataDir.path());
            port = server->waitUntilListening();
            QVERIFY2(port != 0, "the server did not start again on its data folder");
            for (std::size_t index = 0; index < writers.size(); ++index) {
                checkEveryWriteIsThere(port, tokens[index], writers[index]);
                // A failed QCOMPARE or QVERIFY in the helper returns only from the helper, so the
                // test has to ask before it goes on.
                if (QTest::currentTestFailed())
                    return;
            }
        }
    }

private:
    static void checkDatabaseFile(const QString &dataDir)
    {
        Database db(dataDir + u"/sonovela-demo.sqlite"_s);
        QCOMPARE(db.queryText("PRAGMA integrity_check"), std::optional(u"ok"_s));
        QCOMPARE(db.queryText("PRAGMA journal_mode"), std::optional(u"wal"_s));
        // SQLite keeps this setting per connection, not in the file, so the value shows how
        // Database sets up the connection it opens.
        QCOMPARE(db.queryInteger("PRAGMA busy_timeout"), std::optional(qint64(5000)));
    }

    static void checkEveryWriteIsThere(quint16 port, const QString &token, const Writer &writer)
    {
        Client client(port, token);
        const std::vector<Write> &acknowledged = writer.acknowledged();
        const std::optional<Write> &unanswered = writer.unanswered();
        // The write cut off by the kill may or may not have landed; every earlier one must have.
        const auto unansweredValue = [&](Write::Kind kind, qint64 sessionId) {
            return unanswered && unanswered->kind == kind && unanswered->sessionId == sessionId ? std::optional(unanswered->value)
                                                                                                : std::nullopt;
        };

        const Answer profile = client.get("/profile/me");
        QCOMPARE(profile.status, 200);
        const std::optional<qint64> bio = lastAcknowledged(acknowledged,
                                                           [](const Write &write) { return write.kind == Write::Bio; });
        QVERIFY(bio);
        const QString storedBio = profile.json().toObject().value(u"bio"_s).toString();
        const std::optional<qint64> cutOffBio = unansweredValue(Write::Bio, 0);
        QVERIFY2(storedBio == bioOfStep(*bio) || (cutOffBio && storedBio == bioOfStep(*cutOffBio)),
                 qPrintable(writer.account().email + u": bio "_s + storedBio));

        const Answer started = client.get("/users/me/sessions/started");
        QCOMPARE(started.status, 200);
        for (const qint64 sessionId : writer.progressSessions()) {
            const std::optional<qint64> saved = lastAcknowledged(acknowledged, [sessionId](const Write &write) {
                return write.kind == Write::Progress && write.sessionId == sessionId;
            });
            if (!saved)
                continue;
            const qint64 stored = byId(started.json().toArray(), sessionId).value(u"progress_ms"_s).toInteger(-1);
            QVERIFY2(stored == *saved || stored == unansweredValue(Write::Progress, sessionId),
                     qPrintable(u"%1: progress of %2 is %3, acknowledged %4"_s.arg(writer.account().email)
                                    .arg(sessionId)
                                    .arg(stored)
                                    .arg(*saved)));
        }

        const Answer discovered = client.get("/users/me/sessions/discovered");
        QCOMPARE(discovered.status, 200);
        for (const Write &write : acknowledged) {
            const QJsonObject voted = byId(discovered.json().toArray(), write.sessionId);
            if (write.kind == Write::Vote)
                QCOMPARE(voted.value(u"user_given_rating"_s).toInteger(), write.value);
        }
    }
};

QTEST_GUILESS_MAIN(TestServerDurability)
#include "test_server_durability.moc"
