/*
 * Checks the properties that mark audio streams as Sonovela's music: first how
 * musicStreamProperties() joins them with an existing value, then that
 * configureAudioSessionForMusic() leaves that same text in the process's PULSE_PROP.
 */
#include "services/audio/audio_session.h"

#include <QTest>

using namespace sonovela;

class TestAudioSession : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void streamsAreMarkedAsMusicFromSonovela_data()
    {
        QTest::addColumn<QByteArray>("existing");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray ours = "media.role=music application.name=Sonovela application.icon_name=sonovela";
        QTest::newRow("nothing set") << QByteArray() << ours;
        // The spaces around the existing value are dropped and a single space joins the two parts.
        QTest::newRow("user's properties come last, so they win")
            << QByteArray(" media.role=video ") << QByteArray(ours + " media.role=video");
    }

    void streamsAreMarkedAsMusicFromSonovela()
    {
        QFETCH(QByteArray, existing);
        QFETCH(QByteArray, expected);
        QCOMPARE(musicStreamProperties(existing), expected);
    }

    void configurationSetsTheEnvironmentOfTheProcess()
    {
        // A value inherited from the shell could change the result, and the comparison below
        // assumes none.
        qunsetenv("PULSE_PROP");
        configureAudioSessionForMusic();
        QCOMPARE(qgetenv("PULSE_PROP"), musicStreamProperties({}));
    }
};

QTEST_APPLESS_MAIN(TestAudioSession)
#include "test_audio_session.moc"
