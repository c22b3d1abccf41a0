#include "core/core_providers.h"
#include "features/auth/login_view_model.h"
#include "services/api_service.h"
#include "services/auth_notifier.h"
#include "services/keychain_secure_store.h"
#include "test_environment.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryFile>
#include <QTest>
#include <QUrl>

#include <cstdio>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace sonovela;
using namespace sonovela::testing;

namespace {

// Everything written to stderr between its creation and finish().
class StderrCapture {
public:
    StderrCapture()
    {
        m_file.open();
        std::fflush(stderr);
        m_saved = dup(STDERR_FILENO);
        dup2(m_file.handle(), STDERR_FILENO);
    }
    StderrCapture(const StderrCapture &) = delete;
    StderrCapture &operator=(const StderrCapture &) = delete;
    ~StderrCapture() { finish(); }

    QByteArray finish()
    {
        if (m_saved >= 0) {
            std::fflush(stderr);
            dup2(m_saved, STDERR_FILENO);
            close(m_saved);
            m_saved = -1;
        }
        m_file.seek(0);
        return m_file.readAll();
    }

private:
    QTemporaryFile m_file;
    int m_saved = -1;
};

// The files under `folder` that hold `secret` in any spelling a request gives it.
QStringList filesHolding(const QString &folder, const QStringList &secrets)
{
    QStringList holding;
    QDirIterator files(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray content = file.readAll();
        for (const QString &secret : secrets) {
            if (content.contains(secret.toUtf8()) || content.contains(QUrl::toPercentEncoding(secret)))
                holding << file.fileName();
        }
    }
    return holding;
}

} // namespace

// Sign-in with the app's own secure store when the platform keyring cannot keep the tokens (see
// run-with-keyring-fault.sh): the run goes on signed in, one warning says why, and no secret lands
// anywhere under HOME or in the output.
class TestKeyringFaults : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void signInHoldsForTheRunWithOneWarning()
    {
        QVERIFY2(qEnvironmentVariableIsSet("SONOVELA_KEYRING_FAULT"), "run through run-with-keyring-fault.sh");
        const QString run = QString::number(QCoreApplication::applicationPid());
        const QString accessToken = u"access-token-"_s + run;
        const QString refreshToken = u"refresh-token-"_s + run;
        const QString password = u"contraseña-"_s + run;

        TestEnvironment env(TokenStore::Platform);
        env.server.answer("POST", u"/auth/login"_s, 200,
                          R"({"access_token":")" + accessToken.toUtf8() + R"(","refresh_token":")" + refreshToken.toUtf8()
                              + R"("})");
        env.server.answer("GET", u"/profile/me"_s, 200, R"({"id":1,"username":"oyente"})");
        StderrCapture stderrCapture;

        AuthNotifier &auth = env.container.read(authStateProvider);
        QTRY_COMPARE(auth.state(), AuthStatus::unauthenticated);
        LoginViewModel login;
        login.attach(env.container);
        login.setEmail(u"oyente@example.com"_s);
        login.setPassword(password);
        login.submit();
        QTRY_COMPARE(auth.state(), AuthStatus::authenticated);
        QCOMPARE(login.errorText(), QString());
        // Later requests of the run carry the token kept in memory.
        await(env.container.read(apiServiceProvider).get(u"/profile/me"_s));
        const QByteArray output = stderrCapture.finish();

        const auto *store = dynamic_cast<const KeychainSecureStore *>(&env.container.read(secureStorageProvider));
        QVERIFY(store);
        QVERIFY2(store->isUsingMemoryFallback(), "the keyring kept the tokens: the fault was not set up");
        QCOMPARE(env.server.requestsTo("GET", u"/profile/me"_s).last().header("Authorization"), "Bearer " + accessToken.toUtf8());
        const QList<QByteArray> lines = output.trimmed().split('\n');
        QVERIFY2(lines.size() == 1 && lines[0].startsWith("sonovela: secure store unavailable"), output.constData());
        for (const QString &secret : {accessToken, refreshToken, password})
            QVERIFY2(!output.contains(secret.toUtf8()), output.constData());
        QCOMPARE(filesHolding(QDir::homePath(), {accessToken, refreshToken, password}), QStringList());
    }

    // The keyring locks while the user is signed in (a screen lock can do that): it neither deletes
    // nor overwrites the tokens at sign-out, and the user is told that the next start would sign
    // them in again.
    void aSignOutTheKeyringRefusesIsTold()
    {
        QVERIFY2(qEnvironmentVariable("SONOVELA_KEYRING_FAULT") == u"locks-while-signed-in"_s,
                 "run through run-with-keyring-fault.sh locks-while-signed-in");
        TestEnvironment env(TokenStore::Platform);
        env.server.answer("POST", u"/auth/login"_s, 200, R"({"access_token":"access-1","refresh_token":"refresh-1"})");
        env.server.answer("GET", u"/profile/me"_s, 200, R"({"id":1,"username":"oyente"})");
        AuthNotifier &auth = env.container.read(authStateProvider);
        QTRY_COMPARE(auth.state(), AuthStatus::unauthenticated);
        await(auth.login(u"oyente@example.com"_s, u"contraseña"_s));
        QCOMPARE(auth.state(), AuthStatus::authenticated);
        const auto *store = dynamic_cast<const KeychainSecureStore *>(&env.container.read(secureStorageProvider));
        QVERIFY(store);
        QVERIFY2(!store->isUsingMemoryFallback(), "the keyring did not take the tokens: the fault was not set up");

        QCOMPARE(QProcess::execute(u"dbus-send"_s, {u"--session"_s, u"--print-reply"_s, u"--dest=org.freedesktop.secrets"_s,
                                                    u"/org/freedesktop/secrets"_s, u"org.freedesktop.Secret.Service.Lock"_s,
                                                    u"array:objpath:/org/freedesktop/secrets/collection/login"_s}),
                 0);
        const QSignalSpy messages(&env.container.read(messengerProvider), &Messenger::messageRequested);
        await(auth.logout());

        QCOMPARE(auth.state(), AuthStatus::unauthenticated);
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages[0][0].toString().startsWith(u"No se pudo borrar tu sesión del llavero del sistema."_s));
        QCOMPARE(messages[0][1].value<Messenger::Kind>(), Messenger::Kind::Failure);
    }
};

QTEST_GUILESS_MAIN(TestKeyringFaults)
#include "test_keyring_faults.moc"
