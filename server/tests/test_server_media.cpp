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
        QTest::newRow("the last no bytes") << std::string("-0");
    }

    void unsatisfiableRanges()
    {
        QFETCH(std::string, rangeText);
        const HttpResult result = m_server->getWithHeaders(streamPath(u"demo-05"_s), range(rangeText));
        QCOMPARE(result.status, 416);
        QVERIFY(!result.error().isEmpty());
    }

    // Several ranges get the first one alone: a short request never asks for the set many times over.
    void severalRangesGetTheFirst_data()
    {
        QTest::addColumn<std::string>("rangeText");
        QTest::addColumn<qint64>("first");
        QTest::addColumn<qint64>("last");

        std::string overlapping = "0-99";
        for (int copy = 1; copy < 740; ++copy)
            overlapping += ",0-99";
        const std::string tail = std::to_string(demo05Bytes - 10) + "-";
        QTest::newRow("two ranges") << std::string("0-9,20-29") << qint64(0) << qint64(9);
        QTest::newRow("740 overlapping ranges") << overlapping << qint64(0) << qint64(99);
        QTest::newRow("two open ranges") << tail + ',' + tail << demo05Bytes - 10 << demo05Bytes - 1;
    }

    void severalRangesGetTheFirst()
    {
        QFETCH(std::string, rangeText);
        QFETCH(qint64, first);
        QFETCH(qint64, last);
        const std::string path = streamPath(u"demo-05"_s);

        const HttpResult result = m_server->getWithHeaders(path, range(rangeText));

        QCOMPARE(result.status, 206);
        QCOMPARE(result.header("Content-Range"),
                 "bytes " + std::to_string(first) + '-' + std::to_string(last) + '/' + std::to_string(demo05Bytes));
        QCOMPARE(result.header("Content-Type"), "audio/wav");
        const std::string single = std::to_string(first) + '-' + std::to_string(last);
        QCOMPARE(result.body, m_server->getWithHeaders(path, range(single)).body);
        QCOMPARE(result.body.size(), last - first + 1);
    }

    // A Range header that is not a valid byte range is ignored: the whole audio, as without one.
    void invalidRangesAreIgnored_data()
    {
        QTest::addColumn<std::string>("rangeHeader");
        QTest::newRow("other unit") << std::string("items=0-1");
        QTest::newRow("garbage") << std::string("garbage");
        QTest::newRow("letters") << std::string("bytes=a-b");
        QTest::newRow("backwards") << std::string("bytes=5-3");
        QTest::newRow("no numbers") << std::string("bytes=abc");
        QTest::newRow("a dash alone") << std::string("bytes=-");
    }

    void invalidRangesAreIgnored()
    {
        QFETCH(std::string, rangeHeader);
        const std::string path = streamPath(syncedDriveFileId(u"Eco_Industrial.wav"_s));
        QFile file(m_server->dataDir() + u"/drive/sonovela-demo-dj/Eco_Industrial.wav"_s);
        QVERIFY(file.open(QIODevice::ReadOnly));

        const HttpResult result = m_server->getWithHeaders(path, {{"Range", rangeHeader}});

        QCOMPARE(result.status, 200);
        QVERIFY(result.header("Content-Range").empty());
        QCOMPARE(result.body, file.readAll());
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

    // Only the canonical text of a stream URL passes: no other spelling of its signature or expiry.
    void anotherSpellingOfAStreamUrlIsRefused_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("other unused bits in the last character") << int(Respelling::LastCharacter);
        QTest::newRow("trailing padding") << int(Respelling::Padding);
        QTest::newRow("standard base64 alphabet") << int(Respelling::StandardAlphabet);
        QTest::newRow("leading zero in the expiry") << -1;
    }

    void anotherSpellingOfAStreamUrlIsRefused()
    {
        QFETCH(int, how);
        // URLs differ by their expiry; one is picked whose signature has a character of its own in each alphabet.
        QStringList parts;
        do {
            m_server->clock().advance(std::chrono::seconds(1));
            parts = QString::fromStdString(streamPath(u"demo-05"_s)).split(u'/');
        } while (!parts[4].contains(u'-') && !parts[4].contains(u'_'));
        const std::string canonical = parts.join(u'/').toStdString();
        // /media/stream/<expiry>/<signature>/<drive file id>
        if (how < 0)
            parts[3].prepend(u'0');
        else
            parts[4] = respelled(parts[4], Respelling(how));

        // Refused as a bad signature (403), or as no stream URL at all where the spelling leaves the route's shape (404).
        const int status = m_server->getWithHeaders(parts.join(u'/').toStdString(), range("0-9")).status;
        QVERIFY2(status == 403 || status == 404, QByteArray::number(status));
        QCOMPARE(m_server->getWithHeaders(canonical, range("0-9")).status, 206);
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
        const QString driveFileId = syncedDriveFileId(u"Eco_Industrial.wav"_s);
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

    // No answer may be read by a browser as another type than the one it is sent as.
    void everyAnswerForbidsSniffing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("json") << u"json"_s;
        QTest::newRow("json error") << u"json error"_s;
        QTest::newRow("unknown route") << u"unknown route"_s;
        QTest::newRow("stored picture") << u"picture"_s;
        QTest::newRow("achievement medal") << u"medal"_s;
        QTest::newRow("audio") << u"audio"_s;
    }

    void everyAnswerForbidsSniffing()
    {
        QFETCH(QString, kind);
        std::string path = "/sessions/top10";
        if (kind == u"json error")
            path = "/profile/me";
        else if (kind == u"unknown route")
            path = "/no/such/route";
        else if (kind == u"picture")
            path = m_server->get("/profile/me", m_listener)
                       .object()
                       .value(u"profile_picture_url"_s)
                       .toString()
                       .mid(m_server->baseUrl().size())
                       .toStdString();
        else if (kind == u"medal")
            path = "/media/achievements/1.svg";
        else if (kind == u"audio")
            path = streamPath(u"demo-05"_s);

        const HttpResult result = m_server->getWithHeaders(path, range("0-9"));

        QVERIFY2(result.status < 500, QByteArray::number(result.status));
        QCOMPARE(result.header("X-Content-Type-Options"), "nosniff");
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
    // Synchronises the demo DJ's folder and returns the drive file id of one of its files.
    QString syncedDriveFileId(const QString &fileName)
    {
        if (m_server->post("/profile/me/dj/sync-sessions", {}, m_dj).status != 200)
            return {};
        for (const QJsonValue &session : m_server->get("/profile/me/dj/my-sessions", m_dj).array()) {
            if (session.toObject().value(u"drive_file_name"_s).toString() == fileName)
                return session.toObject().value(u"drive_file_id"_s).toString();
        }
        return {};
    }

    std::string streamPath(const QString &driveFileId)
    {
        const HttpResult result = m_server->get("/sessions/stream_url/" + driveFileId.toStdString(), m_listener);
        const QString url = result.object().value(u"stream_url"_s).toString();
        return url.mid(m_server->baseUrl().size()).toStdString();
    }
};

QTEST_GUILESS_MAIN(TestServerMedia)
#include "test_server_media.moc"
