#include "core/process_environment.h"
#include "services/url_launcher.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace sonovela;

// Programs the app starts get the user's environment, not what the app set for its own libraries.
class TestStartedPrograms : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void startedProgramsGetTheUsersValues()
    {
        qunsetenv("SONOVELA_TEST_UNSET_BY_USER");
        qputenv("SONOVELA_TEST_SET_BY_USER", "the user's");
        qputenv("SONOVELA_TEST_UNTOUCHED", "kept");

        QVERIFY(setForThisProcess("SONOVELA_TEST_UNSET_BY_USER", "the app's"));
        QVERIFY(setForThisProcess("SONOVELA_TEST_SET_BY_USER", "the app's"));
        // A second setting keeps the user's value, not the app's first one.
        QVERIFY(setForThisProcess("SONOVELA_TEST_SET_BY_USER", "the app's again"));

        QCOMPARE(qgetenv("SONOVELA_TEST_UNSET_BY_USER"), "the app's");
        QCOMPARE(qgetenv("SONOVELA_TEST_SET_BY_USER"), "the app's again");
        const QProcessEnvironment started = environmentForStartedPrograms();
        QVERIFY(!started.contains(u"SONOVELA_TEST_UNSET_BY_USER"_s));
        QCOMPARE(started.value(u"SONOVELA_TEST_SET_BY_USER"_s), u"the user's"_s);
        QCOMPARE(started.value(u"SONOVELA_TEST_UNTOUCHED"_s), u"kept"_s);
    }

    // The link goes to the desktop's opener as one argument, in the user's environment.
    void aLinkOpensInTheUsersEnvironment()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString record = folder.filePath(u"opened.txt"_s);
        QFile opener(folder.filePath(u"xdg-open"_s));
        QVERIFY(opener.open(QIODevice::WriteOnly));
        opener.write("#!/bin/sh\n{ printf '%s\\n' \"$#\" \"$1\"; env; } > \"" + QFile::encodeName(record)
                     + ".part\"\n"
                       "mv \""
                     + QFile::encodeName(record) + ".part\" \"" + QFile::encodeName(record) + "\"\n");
        opener.close();
        QVERIFY(opener.setPermissions(opener.permissions() | QFileDevice::ExeOwner));
        qputenv("PATH", QFile::encodeName(folder.path()) + ':' + qgetenv("PATH"));
        QVERIFY(setForThisProcess("SONOVELA_TEST_TUNING", "the app's"));

        DesktopUrlLauncher launcher;
        QVERIFY(launcher.launch(QUrl(u"https://example.org/dj aurora?x=1&y=2"_s)));

        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record), 10000);
        QFile opened(record);
        QVERIFY(opened.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = opened.readAll().split('\n');
        QCOMPARE(lines.value(0), "1");
        QCOMPARE(lines.value(1), "https://example.org/dj%20aurora?x=1&y=2");
        QVERIFY(lines.contains("SONOVELA_TEST_UNTOUCHED=kept"));
        for (const QByteArray &line : lines)
            QVERIFY2(!line.startsWith("SONOVELA_TEST_TUNING="), line.constData());
    }
};

QTEST_GUILESS_MAIN(TestStartedPrograms)
#include "test_started_programs.moc"
