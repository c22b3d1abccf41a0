#include "observed_server_test_case.h"
#include "security/bounded_password_hasher.h"

#include <QTest>

#include <future>
#include <vector>

using namespace Qt::StringLiterals;
using namespace sonovela::server;
using namespace sonovela::server::testing;

namespace {

const QString tooManyAttempts = u"Demasiados intentos de inicio de sesión. Inténtalo de nuevo más tarde."_s;
const QString listenerEmail = u"oyente@sonovela.test"_s;
const QString djEmail = u"dj@sonovela.test"_s;
const QString unknownEmail = u"nadie@sonovela.test"_s;

const char *const usualClient = "127.0.0.1";
const char *const otherClient = "127.0.0.2";

// One sign-in attempt from a client, `afterSeconds` after the one before it on the server's clock.
struct Attempt {
    int afterSeconds = 0;
    QString email;
    bool rightPassword = false;
    int status = 0;
    const char *client = usualClient;
};
using Attempts = QList<Attempt>;

Attempt wrong(const QString &email, int status = 401, int afterSeconds = 0, const char *client = usualClient)
{
    return {afterSeconds, email, false, status, client};
}

Attempt right(const QString &email, int status, int afterSeconds = 0, const char *client = usualClient)
{
    return {afterSeconds, email, true, status, client};
}

// Wrong passwords for `count` different unknown e-mails, as a guesser spreading over accounts.
Attempts spreadGuesses(int count)
{
    Attempts attempts;
    for (int index = 0; index < count; ++index)
        attempts.append(wrong(u"nadie%1@sonovela.test"_s.arg(index)));
    return attempts;
}

Attempts times(int count, const Attempt &attempt)
{
    return Attempts(count, attempt);
}

QString passwordFor(const Attempt &attempt)
{
    if (!attempt.rightPassword)
        return u"equivocada"_s;
    return attempt.email.trimmed().toLower() == djEmail ? djPassword : listenerPassword;
}

QJsonObject loginBody(const QString &email, const QString &password)
{
    return {{u"email"_s, email}, {u"password"_s, password}};
}

} // namespace

Q_DECLARE_METATYPE(Attempts)

// Password guessing is slowed per account and client, and per client: after a few failures each
// further attempt waits a delay that doubles, so a guesser crawls while the owner, from another client
// or after a short wait, gets in.
class TestServerSignInThrottle : public ObservedServerTestCase {
    Q_OBJECT

private Q_SLOTS:
    void attempts_data()
    {
        QTest::addColumn<Attempts>("attempts");

        QTest::newRow("after five failures even the right password waits a second")
            << times(5, wrong(listenerEmail)) + Attempts{right(listenerEmail, 429), right(listenerEmail, 200, 1)};
        QTest::newRow("four failures still let the right password in")
            << times(4, wrong(listenerEmail)) + Attempts{right(listenerEmail, 200)};
        QTest::newRow("each further failure doubles the wait")
            << times(5, wrong(listenerEmail))
                   + Attempts{wrong(listenerEmail, 401, 1), right(listenerEmail, 429, 1), wrong(listenerEmail, 401, 1),
                              right(listenerEmail, 429, 3), right(listenerEmail, 200, 1)};
        QTest::newRow("the owner gets in from another client at once")
            << times(5, wrong(listenerEmail)) + Attempts{right(listenerEmail, 200, 0, otherClient)};
        QTest::newRow("a success resets the count") << times(4, wrong(listenerEmail)) + Attempts{right(listenerEmail, 200)}
                                                           + times(5, wrong(listenerEmail)) + Attempts{right(listenerEmail, 429)};
        QTest::newRow("refused attempts do not lengthen the wait")
            << times(5, wrong(listenerEmail))
                   + Attempts{wrong(listenerEmail, 429), wrong(listenerEmail, 429), right(listenerEmail, 200, 1)};
        QTest::newRow("other accounts are not affected")
            << times(5, wrong(listenerEmail))
                   + Attempts{right(djEmail, 200), wrong(djEmail), right(djEmail, 200), right(listenerEmail, 429)};
        QTest::newRow("another spelling of the e-mail is the same account")
            << times(5, wrong(listenerEmail)) + Attempts{right(u" OYENTE@Sonovela.test "_s, 429)};
        // Refusing known e-mails only would tell which e-mails have an account.
        QTest::newRow("an unknown e-mail is throttled like an account")
            << times(5, wrong(unknownEmail)) + Attempts{wrong(unknownEmail, 429)};
        QTest::newRow("guesses spread over accounts slow their client")
            << spreadGuesses(10)
                   + Attempts{wrong(unknownEmail, 429), right(listenerEmail, 429), right(listenerEmail, 200, 0, otherClient),
                              right(listenerEmail, 200, 1)};
        QTest::newRow("a client's successes do not count against it")
            << times(12, right(listenerEmail, 200)) + spreadGuesses(9) + Attempts{right(djEmail, 200)};
    }

    void attempts()
    {
        QFETCH(Attempts, attempts);

        for (qsizetype index = 0; index < attempts.size(); ++index) {
            const Attempt &attempt = attempts.at(index);
            m_server->clock().advance(std::chrono::seconds(attempt.afterSeconds));
            const int checksBefore = m_hasher->verifyCalls();

            const HttpResult result = m_server->sendFrom(attempt.client, "POST", "/auth/login",
                                                         loginBody(attempt.email, passwordFor(attempt)));

            const QByteArray where = "attempt " + QByteArray::number(index + 1);
            QVERIFY2(result.status == attempt.status, where + " answered " + QByteArray::number(result.status));
            if (attempt.status == 429) {
                QCOMPARE(result.error(), tooManyAttempts);
                QVERIFY2(std::stoi("0" + result.header("Retry-After")) > 0, where);
                // Refused before the slow check: a slowed account costs the server nothing.
                QVERIFY2(m_hasher->verifyCalls() == checksBefore, where);
            }
            if (attempt.status == 200)
                QVERIFY(!result.object().value(u"access_token"_s).toString().isEmpty());
        }
    }

    // A guesser who keeps failing from one client waits at most fifteen minutes between guesses.
    void theWaitStopsGrowingAtFifteenMinutes()
    {
        int lastWait = 0;
        for (int guess = 0; guess < 20; ++guess) {
            const HttpResult result = m_server->post("/auth/login", loginBody(listenerEmail, u"equivocada"_s));
            if (result.status == 429) {
                lastWait = std::stoi(result.header("Retry-After"));
                m_server->clock().advance(std::chrono::seconds(lastWait));
                QCOMPARE(m_server->post("/auth/login", loginBody(listenerEmail, u"equivocada"_s)).status, 401);
            }
        }
        QCOMPARE(lastWait, 15 * 60);
    }

    // With every hashing slot taken and a few requests waiting for one, a sign-in is answered at once
    // with 503 and Retry-After instead of holding one of the server's threads.
    void aFullHashingQueueAnswers503AtOnce()
    {
        m_server.reset();
        m_bounded = std::make_unique<crypto::BoundedPasswordHasher>(*m_hasher, 1, 1);
        const crypto::BoundedPasswordHasher &bounded = *m_bounded;
        m_server = std::make_unique<TestServer>([&bounded](ServerConfig &config) { config.passwordHasher = &bounded; });
        m_hasher->closeGate();
        std::future<HttpResult> checking = std::async(std::launch::async, [this] {
            return m_server->sendFrom("127.0.0.3", "POST", "/auth/login", loginBody(listenerEmail, u"equivocada"_s));
        });
        QVERIFY(m_hasher->waitUntilHeld(1, std::chrono::seconds(10)));
        std::future<HttpResult> waiting = std::async(std::launch::async, [this] {
            return m_server->sendFrom("127.0.0.4", "POST", "/auth/login", loginBody(djEmail, u"equivocada"_s));
        });
        QTRY_COMPARE(bounded.waitingCalls(), 1);

        const HttpResult refused = m_server->sendFrom("127.0.0.5", "POST", "/auth/login",
                                                      loginBody(unknownEmail, u"equivocada"_s));

        QCOMPARE(refused.status, 503);
        QVERIFY(!refused.error().isEmpty());
        QVERIFY(std::stoi("0" + refused.header("Retry-After")) > 0);
        QCOMPARE(m_hasher->heldCalls(), 1);
        m_hasher->openGate();
        QCOMPARE(checking.get().status, 401);
        QCOMPARE(waiting.get().status, 401);
    }

    // A sign-in answered 503 was never checked: it counts as no guess on its e-mail, so the owner is not
    // slowed by a busy server; it still counts for its client, so a flood spends its free attempts.
    void aSignInRefusedAsBusyCountsAsNoGuess()
    {
        m_server.reset();
        m_bounded = std::make_unique<crypto::BoundedPasswordHasher>(*m_hasher, 1, 0);
        const crypto::BoundedPasswordHasher &bounded = *m_bounded;
        m_server = std::make_unique<TestServer>([&bounded](ServerConfig &config) { config.passwordHasher = &bounded; });
        m_hasher->closeGate();
        std::future<HttpResult> checking = std::async(std::launch::async, [this] {
            return m_server->sendFrom(otherClient, "POST", "/auth/login", loginBody(djEmail, u"equivocada"_s));
        });
        QVERIFY(m_hasher->waitUntilHeld(1, std::chrono::seconds(10)));

        const QJsonObject signIn = loginBody(listenerEmail, listenerPassword);
        for (int attempt = 0; attempt < 8; ++attempt)
            QCOMPARE(m_server->sendFrom(usualClient, "POST", "/auth/login", signIn).status, 503);

        m_hasher->openGate();
        QCOMPARE(checking.get().status, 401);
        QCOMPARE(m_server->sendFrom(usualClient, "POST", "/auth/login", signIn).status, 200);
        // Two more refusals make the client's 10 free failures: its next attempt waits.
        m_hasher->closeGate();
        checking = std::async(std::launch::async, [this] {
            return m_server->sendFrom(otherClient, "POST", "/auth/login", loginBody(djEmail, u"equivocada"_s));
        });
        QVERIFY(m_hasher->waitUntilHeld(1, std::chrono::seconds(10)));
        for (int attempt = 0; attempt < 2; ++attempt)
            QCOMPARE(m_server->sendFrom(usualClient, "POST", "/auth/login", signIn).status, 503);
        m_hasher->openGate();
        QCOMPARE(checking.get().status, 401);
        QCOMPARE(m_server->sendFrom(usualClient, "POST", "/auth/login", signIn).status, 429);
    }

    // Guesses sent side by side count while their passwords are still being checked.
    void parallelGuessesGetNoMoreAttempts()
    {
        m_hasher->closeGate();
        std::vector<std::future<HttpResult>> guesses;
        for (int guess = 0; guess < 5; ++guess) {
            guesses.push_back(std::async(std::launch::async, [this] {
                return m_server->postFromAnotherClient("/auth/login", loginBody(listenerEmail, u"equivocada"_s));
            }));
        }
        QVERIFY(m_hasher->waitUntilHeld(5, std::chrono::seconds(10)));

        const HttpResult sixth = m_server->postFromAnotherClient("/auth/login", loginBody(listenerEmail, listenerPassword));

        QCOMPARE(sixth.status, 429);
        QCOMPARE(m_hasher->heldCalls(), 5);
        m_hasher->openGate();
        for (auto &guess : guesses)
            QCOMPARE(guess.get().status, 401);
        QCOMPARE(m_server->post("/auth/login", loginBody(listenerEmail, listenerPassword)).status, 429);
    }

private:
    // Outlives the server of the test that uses it (the base class stops that server).
    std::unique_ptr<crypto::BoundedPasswordHasher> m_bounded;
};

QTEST_GUILESS_MAIN(TestServerSignInThrottle)
#include "test_server_sign_in_throttle.moc"
