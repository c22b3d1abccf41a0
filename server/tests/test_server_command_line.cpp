/*
 * Runs parseCommandLine on hand-made argument lists and SONOVELA_DEMO_* variables and compares the
 * parsed configuration with the expected one.
 */
#include "app/command_line.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace sonovela::server;

// Options win over SONOVELA_DEMO_* variables, which win over the defaults.
class TestServerCommandLine : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this after every test function and every data row, so a variable set for one
    // row cannot leak into the next.
    void cleanup()
    {
        for (const char *name : {"SONOVELA_DEMO_PORT", "SONOVELA_DEMO_DATA_DIR", "SONOVELA_DEMO_ACCESS_TOKEN_LIFETIME",
                                 "SONOVELA_DEMO_LISTENER_PASSWORD"})
            qunsetenv(name);
    }

    void precedence_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("environmentPort");
        QTest::addColumn<int>("port");

        QTest::newRow("default") << QStringList() << QByteArray() << 0;
        QTest::newRow("environment") << QStringList() << QByteArray("8081") << 8081;
        QTest::newRow("option over environment") << QStringList{u"--port"_s, u"9090"_s} << QByteArray("8081") << 9090;
    }

    void precedence()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, environmentPort);
        QFETCH(int, port);
        // An empty value leaves the variable unset rather than set to nothing, so the first row
        // sees the default port 0.
        if (!environmentPort.isEmpty())
            qputenv("SONOVELA_DEMO_PORT", environmentPort);

        // The list starts with a program name, as argv does.
        const CommandLine parsed = parseCommandLine(QStringList{u"sonovela-demo-server"_s} + arguments);

        QCOMPARE(int(parsed.config.port), port);
    }

    void settingsAndTheirDefaults()
    {
        qputenv("SONOVELA_DEMO_DATA_DIR", "/tmp/datos");
        qputenv("SONOVELA_DEMO_LISTENER_PASSWORD", "propia-1");

        const CommandLine parsed = parseCommandLine({u"sonovela-demo-server"_s, u"--access-token-lifetime"_s, u"5"_s});

        QCOMPARE(parsed.config.dataDir, u"/tmp/datos"_s);
        // No drive root is given here, so it follows the data folder.
        QCOMPARE(parsed.config.effectiveDriveRoot(), u"/tmp/datos/drive"_s);
        QCOMPARE(parsed.config.accessTokenLifetime, std::chrono::seconds(5));
        QCOMPARE(parsed.config.seed.listenerPassword, u"propia-1"_s);
        // The listener password came from the environment and the DJ password from nowhere, so
        // only the second flag is set.
        QVERIFY(!parsed.defaultListenerPassword);
        QVERIFY(parsed.defaultDjPassword);
        QVERIFY(parsed.config.seed.djPassword.size() >= 6);
    }
};

QTEST_GUILESS_MAIN(TestServerCommandLine)
#include "test_server_command_line.moc"
