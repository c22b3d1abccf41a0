#include "services/audio/stream_address.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace sonovela;

// What of a stream's address may reach the log.
class TestStreamAddress : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void failureTextsLoseTheirAddresses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("logged");
        QTest::newRow("signed address")
            << u"Could not open resource https://cdn.example.org/s/7.mp3?sig=abc123&exp=99 for reading"_s
            << u"Could not open resource [dirección] for reading"_s;
        QTest::newRow("quoted, two of them") << u"Redirect from \"http://a.example/x?t=1\" to 'HTTPS://b.example/y?t=2' failed"_s
                                             << u"Redirect from \"[dirección]\" to '[dirección]' failed"_s;
        QTest::newRow("no address") << u"Server does not support seeking."_s << u"Server does not support seeking."_s;
    }

    void failureTextsLoseTheirAddresses()
    {
        QFETCH(QString, text);
        QFETCH(QString, logged);
        QCOMPARE(withoutAddresses(text), logged);
    }
};

QTEST_GUILESS_MAIN(TestStreamAddress)
#include "test_stream_address.moc"
