#include "server_test_case.h"

#include <QFile>
#include <QtEndian>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace sonovela::server::testing;

namespace {

// demo-05 is a 101-minute seed set: 8 kHz, 16-bit mono after a 44-byte header.
constexpr qint64 demo05Bytes = 44 + 101LL * 60 * 8000 * 2;

httplib::Headers range(const std::string &rangeText)
{
    return {{"Range", "bytes=" + rangeText}};
}

} // namespace

class TestServerMedia : public ServerTestCase {
    Q_OBJECT

private Q_SLOTS:
    void rangesOfASynthesisedSet_data()
    {
        QTest::addColumn<std::string>("rangeText");
        QTest::addColumn<qint64>("first");
        QTest::addColumn<qint64>("last");

        QTest::newRow("header and first samples") << std::string("0-4095") << qint64(0) << qint64(4095);
        QTest::newRow("middle") << std::string("1000-1999") << qint64(1000) << qint64(1999);
        QTest::newRow("odd start") << std::string("1001-1010") << qint64(1001) << qint64(1010);
        QTest::newRow("open end") << std::string(std::to_string(demo05Bytes - 10) + "-") << demo05Bytes - 10 << demo05Bytes - 1;
        QTest::newRow("suffix") << std::string("-4") << demo05Bytes - 4 << demo05Bytes - 1;
        QTest::newRow("end past the end is clipped")
            << std::string(std::to_string(demo05Bytes - 5) + "-" + std::to_string(demo05Bytes + 100)) << demo05Bytes - 5
            << demo05Bytes - 1;
    }

    void rangesOfASynthesisedSet()
    {
        QFETCH(std::string, rangeText);
        QFETCH(qint64, first);
        QFETCH(qint64, last);
        const std::string path = streamPath(u"demo-05"_s);

        const HttpResult result = m_server->getWithHeaders(path, range(rangeText));

        QCOMPARE(result.status, 206);
        QCOMPARE(result.header("Content-Range"),
                 "bytes " + std::to_string(first) + '-' + std::to_string(last) + '/' + std::to_string(demo05Bytes));
        QCOMPARE(result.body.size(), last - first + 1);
        QCOMPARE(result.header("Content-Type"), "audio/wav");
        // Any slice agrees with the same bytes fetched as part of a larger range.
        if (last < 4096)
            QCOMPARE(result.body, m_server->getWithHeaders(path, range("0-4095")).body.mid(first, last - first + 1));
    }

    void theFileStartsWithAWavHeaderOfTheSessionsLength()
    {
        const QByteArray head = m_server->getWithHeaders(streamPath(u"demo-05"_s), range("0-43")).body;
        QVERIFY(head.startsWith("RIFF"));
        QCOMPARE(head.mid(8, 8), QByteArray("WAVEfmt "));
        QCOMPARE(qFromLittleEndian<quint32>(head.constData() + 40), quint32(demo05Bytes - 44));
    }

    void unsatisfiableRanges_data()
    {
        QTest::addColumn<std::string>("rangeText");
        QTest::newRow("starts at the end") << std::to_string(demo05Bytes) + "-";
        QTest::newRow("starts past the end") << std::to_string(demo05Bytes + 100) + "-" + std::to_string(demo05Bytes + 200);
        QTest::newRow("not a range") << std::string("abc");
    }

    void unsatisfiableRanges()
    {
        QFETCH(std::string, rangeText);
        const HttpResult result = m_server->getWithHeaders(streamPath(u"demo-05"_s), range(rangeText));
        QCOMPARE(result.status, 416);
        QVERIFY(!result.error().isEmpty());
    }

    void signatureIsChecked_data()
    {
        QTest::addColumn<int>("change");
        QTest::newRow("other file with this signature") << 0;
        QTest::newRow("edited expiry") << 1;
        QTest::newRow("edited signature") << 2;
    }

    void signatureIsChecked()
    {
        QFETCH(int, change);
        QStringList parts = QString::fromStdString(streamPath(u"demo-05"_s)).split(u'/');
        // /media/stream/<expiry>/<signature>/<drive file id>
        if (change == 0)
            parts[5] = u"demo-06"_s;
        else if (change == 1)
            parts[3] = QString::number(parts[3].toLongLong() + 1);
        else
            parts[4][0] = parts[4][0] == u'A' ? u'B' : u'A';

        const HttpResult result = m_server->getWithHeaders(parts.join(u'/').toStdString(), range("0-9"));

        QCOMPARE(result.status, 403);
        QCOMPARE(result.error(), u"El enlace de audio no es válido o ha caducado."_s);
    }

    void streamUrlsExpire()
    {
        const std::string path = streamPath(u"demo-05"_s);
        m_server->clock().advance(std::chrono::hours(5));
        QCOMPARE(m_server->getWithHeaders(path, range("0-9")).status, 206);
        m_server->clock().advance(std::chrono::hours(1));
        QCOMPARE(m_server->getWithHeaders(path, range("0-9")).status, 403);
    }

    void aSynchronisedFileIsStreamedAsItIs()
    {
        const QString dj = m_server->loginDj();
        QCOMPARE(m_server->post("/profile/me/dj/sync-sessions", {}, dj).status, 200);
        QString driveFileId;
        for (const QJsonValue &session : m_server->get("/profile/me/dj/my-sessions", dj).array()) {
            if (session.toObject().value(u"drive_file_name"_s).toString() == u"Eco_Industrial.wav"_s)
                driveFileId = session.toObject().value(u"drive_file_id"_s).toString();
        }
        QFile file(m_server->dataDir() + u"/drive/sonovela-demo-dj/Eco_Industrial.wav"_s);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();

        const HttpResult whole = m_server->get(streamPath(driveFileId));
        const HttpResult slice = m_server->getWithHeaders(streamPath(driveFileId), range("100-199"));

        QCOMPARE(whole.status, 200);
        QCOMPARE(whole.header("Accept-Ranges"), "bytes");
        QCOMPARE(whole.body, bytes);
        QCOMPARE(slice.status, 206);
        QCOMPARE(slice.body, bytes.mid(100, 100));
    }

    void picturesOutsideTheStoreAreNotServed_data()
    {
        QTest::addColumn<std::string>("path");
        QTest::newRow("database file") << std::string("/media/pictures/sonovela-demo.sqlite");
        QTest::newRow("encoded parent folder") << std::string("/media/pictures/..%2Fsonovela-demo.sqlite");
        QTest::newRow("unknown picture") << std::string("/media/pictures/0123456789abcdef01234567.png");
        QTest::newRow("unknown achievement icon") << std::string("/media/achievements/999.svg");
    }

    void picturesOutsideTheStoreAreNotServed()
    {
        QFETCH(std::string, path);
        const HttpResult result = m_server->get(path);
        QCOMPARE(result.status, 404);
        QVERIFY(!result.error().isEmpty());
    }

private:
    std::string streamPath(const QString &driveFileId)
    {
        const HttpResult result = m_server->get("/sessions/stream_url/" + driveFileId.toStdString(), m_listener);
        const QString url = result.object().value(u"stream_url"_s).toString();
        return url.mid(m_server->baseUrl().size()).toStdString();
    }

};

QTEST_GUILESS_MAIN(TestServerMedia)
#include "test_server_media.moc"
