#include "account_secrets.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>
#include <QUrl>

using namespace sonovela::testing;
using namespace Qt::StringLiterals;

// With every logging category on, an account's whole round (sign-in, renewal, password change,
// sign-out) writes none of its secrets to stdout or stderr, in any spelling a request carries.
class TestNoSecretInOutput : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void accountRoundLeavesNoSecretInOutput()
    {
        QProcess scenario;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"QT_LOGGING_RULES"_s, u"*.debug=true"_s);
        // Everything to stderr, where it is captured, never to the system journal.
        environment.insert(u"QT_FORCE_STDERR_LOGGING"_s, u"1"_s);
        environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        scenario.setProcessEnvironment(environment);
        scenario.setProcessChannelMode(QProcess::MergedChannels);
        scenario.start(QCoreApplication::applicationDirPath() + u"/account_scenario"_s, {});
        QVERIFY2(scenario.waitForFinished(60000), "the account scenario did not end");
        const QByteArray output = scenario.readAll();

        QVERIFY2(scenario.exitStatus() == QProcess::NormalExit && scenario.exitCode() == 0, output.constData());
        QVERIFY(output.contains("account scenario complete"));
        // The rules took effect: Qt's own debug categories wrote to the captured output.
        QVERIFY2(output.contains("qt."), output.constData());
        for (const QString &secret : AccountSecrets::all()) {
            for (const QByteArray &spelling : {secret.toUtf8(), QUrl::toPercentEncoding(secret)})
                QVERIFY2(!output.contains(spelling),
                         qPrintable(u"The output holds "_s + secret + u":\n"_s + QString::fromUtf8(output)));
        }
    }
};

QTEST_GUILESS_MAIN(TestNoSecretInOutput)
#include "test_no_secret_in_output.moc"
