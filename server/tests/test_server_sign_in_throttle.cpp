#include "observed_server_test_case.h"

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

// One sign-in attempt, `afterSeconds` after the one before it on the server's clock.
struct Attempt {
    int afterSeconds = 0;
    QString email;
    bool rightPassword = false;
    int status = 0;
};
using Attempts = QList<Attempt>;

Attempt wrong(const QString &email, int status = 401, int afterSeconds = 0)
{
    return {afterSeconds, email, false, status};
}

Attempt right(const QString &email, int status, int afterSeconds = 0)
{
    return {afterSeconds, email, true, status};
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

// Password guessing is slowed per account: five failures within fifteen minutes close that account's
// sign-in until the oldest of them is fifteen minutes old.
class TestServerSignInThrottle : public ObservedServerTestCase {
    Q_OBJECT

private Q_SLOTS:
    void attempts_data()
    {
        QTest::addColumn<Attempts>("attempts");
        constexpr int window = 15 * 60;

        QTest::newRow("sixth attempt refused even with the right password")
            << times(5, wrong(listenerEmail)) + Attempts{right(listenerEmail, 429)};
        QTest::newRow("four failures still let the right password in")
            << times(4, wrong(listenerEmail)) + Attempts{right(listenerEmail, 200)};
        QTest::newRow("refused until the window has passed, then free")
            << times(5, wrong(listenerEmail))
                   + Attempts{right(listenerEmail, 429, window - 1), right(listenerEmail, 200, 1)};
        // One failure, then four ten minutes later: the first to expire frees one attempt, not five.
        QTest::newRow("the oldest failure leaves the window first")
            << Attempts{wrong(listenerEmail), wrong(listenerEmail, 401, 600)} + times(3, wrong(listenerEmail))
                   + Attempts{right(listenerEmail, 429, window - 600 - 1), wrong(listenerEmail, 401, 1),
                              right(listenerEmail, 429), right(listenerEmail, 200, 600)};
        QTest::newRow("a success resets the count")
            << times(4, wrong(listenerEmail)) + Attempts{right(listenerEmail, 200)} + times(5, wrong(listenerEmail))
                   + Attempts{right(listenerEmail, 429)};
        QTest::newRow("refused attempts do not lengthen the wait")
            << times(5, wrong(listenerEmail))
                   + Attempts{wrong(listenerEmail, 429, 600), right(listenerEmail, 200, window - 600)};
        QTest::newRow("other accounts are not affected")
            << times(5, wrong(listenerEmail))
                   + Attempts{right(djEmail, 200), wrong(djEmail), right(djEmail, 200), right(listenerEmail, 429)};
        QTest::newRow("another spelling of the e-mail is the same account")
            << times(5, wrong(listenerEmail)) + Attempts{right(u" OYENTE@Sonovela.test "_s, 429)};
        // Refusing known e-mails only would tell which e-mails have an account.
        QTest::newRow("an unknown e-mail is throttled like an account")
            << times(5, wrong(unknownEmail)) + Attempts{wrong(unknownEmail, 429)};
    }

    void attempts()
    {
        QFETCH(Attempts, attempts);

        for (qsizetype index = 0; index < attempts.size(); ++index) {
            const Attempt &attempt = attempts.at(index);
            m_server->clock().advance(std::chrono::seconds(attempt.afterSeconds));
            const int checksBefore = m_hasher->verifyCalls();

            const HttpResult result = m_server->post("/auth/login", loginBody(attempt.email, passwordFor(attempt)));

            const QByteArray where = "attempt " + QByteArray::number(index + 1);
            QVERIFY2(result.status == attempt.status, where + " answered " + QByteArray::number(result.status));
            if (attempt.status == 429) {
                QCOMPARE(result.error(), tooManyAttempts);
                // Refused before the slow check: a locked account costs the server nothing.
                QVERIFY2(m_hasher->verifyCalls() == checksBefore, where);
            }
            if (attempt.status == 200)
                QVERIFY(!result.object().value(u"access_token"_s).toString().isEmpty());
        }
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

};

QTEST_GUILESS_MAIN(TestServerSignInThrottle)
#include "test_server_sign_in_throttle.moc"
