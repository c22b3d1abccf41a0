#include "server_test_case.h"

#include "storage/database.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace sonovela::server::testing;

namespace {

const QByteArray pngBytes = encodedPicture("PNG");
const QByteArray jpegBytes = encodedPicture("JPEG");

QJsonObject profileUpdate(const QJsonValue &bio, const QJsonValue &isDj, const QJsonValue &links)
{
    return {{u"bio"_s, bio}, {u"is_dj"_s, isDj}, {u"social_links"_s, links}};
}

} // namespace

class TestServerProfile : public ServerTestCase {
    Q_OBJECT

private Q_SLOTS:
    void ownProfileHasEverything()
    {
        const QJsonObject dj = m_server->get("/profile/me", m_dj).object();
        QCOMPARE(dj.value(u"email"_s).toString(), u"dj@sonovela.test"_s);
        QCOMPARE(dj.value(u"is_dj"_s).toBool(), true);
        QVERIFY(dj.value(u"drive_folder_link"_s).toString().endsWith(u"/folders/sonovela-demo-dj"_s));
        QVERIFY(dj.value(u"average_dj_rating"_s).isDouble());
        QCOMPARE(dj.value(u"social_links"_s).toObject().value(u"instagram"_s).toString(),
                 u"https://example.org/dj_demo/instagram"_s);
        QCOMPARE(dj.value(u"collective"_s).toObject().value(u"name"_s).toString(), u"Vinilo Nocturno"_s);
        QVERIFY(dj.value(u"created_at"_s).isString());
        const QString picture = dj.value(u"profile_picture_url"_s).toString();
        const HttpResult served = m_server->get(picture.mid(m_server->baseUrl().size()).toStdString());
        QCOMPARE(served.status, 200);
        QCOMPARE(served.header("Content-Type"), "image/svg+xml");
        QVERIFY(served.body.startsWith("<svg"));
    }

    void profileUpdates_data()
    {
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<int>("status");

        const QJsonObject links{{u"Instagram"_s, u"https://instagram.com/x"_s}};
        QTest::newRow("everything") << profileUpdate(u"  Hola  "_s, true, links) << 200;
        QTest::newRow("nulls clear") << profileUpdate(QJsonValue::Null, false, QJsonValue::Null) << 200;
        QTest::newRow("bio too long") << profileUpdate(QString(501, u'a'), false, QJsonValue::Null) << 400;
        QTest::newRow("is_dj as text") << profileUpdate(QJsonValue::Null, u"true"_s, QJsonValue::Null) << 400;
        QTest::newRow("links as array") << profileUpdate(QJsonValue::Null, false, QJsonArray{u"x"_s}) << 400;
        QTest::newRow("link value not text") << profileUpdate(QJsonValue::Null, false, QJsonObject{{u"web"_s, 3}}) << 400;
        QTest::newRow("missing bio") << QJsonObject{{u"is_dj"_s, false}, {u"social_links"_s, QJsonValue::Null}} << 400;
    }

    void profileUpdates()
    {
        QFETCH(QJsonObject, body);
        QFETCH(int, status);
        const QJsonObject before = m_server->get("/profile/me", m_listener).object();

        const HttpResult result = m_server->put("/profile/me", body, m_listener);

        QCOMPARE(result.status, status);
        const QJsonObject after = m_server->get("/profile/me", m_listener).object();
        if (status != 200) {
            QCOMPARE(after, before);
            return;
        }
        const QString bio = body.value(u"bio"_s).toString().trimmed();
        QCOMPARE(after.value(u"bio"_s), bio.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(bio));
        QCOMPARE(after.value(u"is_dj"_s), body.value(u"is_dj"_s));
        QCOMPARE(after.value(u"social_links"_s), body.value(u"social_links"_s));
    }

    void djSettings_data()
    {
        QTest::addColumn<bool>("asDj");
        QTest::addColumn<std::string>("path");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<int>("status");

        QTest::newRow("drive link") << true << std::string("/profile/me/dj/drive-link")
                                    << QJsonObject{{u"drive_folder_link"_s,
                                                    u"https://drive.google.com/drive/folders/abc_123?usp=sharing"_s}}
                                    << 200;
        QTest::newRow("drive link by id query")
            << true << std::string("/profile/me/dj/drive-link")
            << QJsonObject{{u"drive_folder_link"_s, u"https://drive.google.com/open?id=abc-9"_s}} << 200;
        QTest::newRow("drive link cleared") << true << std::string("/profile/me/dj/drive-link")
                                            << QJsonObject{{u"drive_folder_link"_s, QJsonValue::Null}} << 200;
        QTest::newRow("path escape") << true << std::string("/profile/me/dj/drive-link")
                                     << QJsonObject{{u"drive_folder_link"_s, u"https://drive.google.com/drive/folders/../etc"_s}}
                                     << 400;
        QTest::newRow("not a link") << true << std::string("/profile/me/dj/drive-link")
                                    << QJsonObject{{u"drive_folder_link"_s, u"mi carpeta"_s}} << 400;
        QTest::newRow("drive link by a listener")
            << false << std::string("/profile/me/dj/drive-link") << QJsonObject{{u"drive_folder_link"_s, u"abc"_s}} << 403;
        QTest::newRow("rating visibility") << true << std::string("/profile/me/dj/settings/rating-visibility")
                                           << QJsonObject{{u"is_public"_s, false}} << 200;
        QTest::newRow("rating visibility by a listener")
            << false << std::string("/profile/me/dj/settings/rating-visibility") << QJsonObject{{u"is_public"_s, false}} << 403;
        QTest::newRow("rating visibility as text")
            << true << std::string("/profile/me/dj/settings/rating-visibility") << QJsonObject{{u"is_public"_s, u"no"_s}} << 400;
    }

    void djSettings()
    {
        QFETCH(bool, asDj);
        QFETCH(std::string, path);
        QFETCH(QJsonObject, body);
        QFETCH(int, status);
        const QString token = asDj ? m_dj : m_listener;
        const QJsonObject before = m_server->get("/profile/me", token).object();

        const HttpResult result = m_server->put(path, body, token);

        QCOMPARE(result.status, status);
        const QJsonObject after = m_server->get("/profile/me", token).object();
        if (status != 200)
            QCOMPARE(after, before);
        else if (body.contains(u"is_public"_s))
            QCOMPARE(after.value(u"dj_rating_is_public"_s), body.value(u"is_public"_s));
        else
            QCOMPARE(after.value(u"drive_folder_link"_s), body.value(u"drive_folder_link"_s));
    }

    void publicDjProfileHidesPrivateData()
    {
        const HttpResult shown = m_server->get("/djs/2/profile", m_listener);
        QCOMPARE(shown.status, 200);
        QCOMPARE(shown.object().value(u"email"_s).toString(), QString());
        QVERIFY(shown.object().value(u"drive_folder_link"_s).isNull());
        QVERIFY(shown.object().value(u"average_dj_rating"_s).isDouble());

        m_server->put("/profile/me/dj/settings/rating-visibility", {{u"is_public"_s, false}}, m_dj);
        const QJsonObject hidden = m_server->get("/djs/2/profile").object();
        QVERIFY(hidden.value(u"average_dj_rating"_s).isNull());
        QCOMPARE(hidden.value(u"dj_rating_is_public"_s).toBool(), false);
        QVERIFY(m_server->get("/profile/me", m_dj).object().value(u"average_dj_rating"_s).isDouble());
    }

    void publicProfileOfSomeoneWhoIsNotADj_data()
    {
        QTest::addColumn<std::string>("path");
        QTest::newRow("a listener") << std::string("/djs/1/profile");
        QTest::newRow("unknown id") << std::string("/djs/987/profile");
        QTest::newRow("id zero") << std::string("/djs/0/profile");
        QTest::newRow("id beyond 64 bits") << std::string("/djs/99999999999999999999/profile");
    }

    void publicProfileOfSomeoneWhoIsNotADj()
    {
        QFETCH(std::string, path);
        const HttpResult result = m_server->get(path, m_listener);
        QCOMPARE(result.status, 404);
        QVERIFY(!result.error().isEmpty());
    }

    void synchronisationImportsEachDriveFileOnce()
    {
        const HttpResult first = m_server->post("/profile/me/dj/sync-sessions", {}, m_dj);
        QCOMPARE(first.status, 200);
        QCOMPARE(first.object().value(u"imported"_s).toInt(), 3);

        const HttpResult second = m_server->post("/profile/me/dj/sync-sessions", {}, m_dj);
        QCOMPARE(second.object().value(u"imported"_s).toInt(), 0);
        QCOMPARE(second.object().value(u"already_present"_s).toInt(), 3);

        const QJsonArray own = m_server->get("/profile/me/dj/my-sessions", m_dj).array();
        QCOMPARE(own.size(), 9 + 3);
        QStringList titles;
        for (const QJsonValue &session : own)
            titles.append(session.toObject().value(u"title"_s).toString());
        QVERIFY(titles.contains(u"Amanecer en la Cabina"_s));
        const QJsonObject synced = own.at(titles.indexOf(u"Eco Industrial"_s)).toObject();
        QCOMPARE(synced.value(u"drive_file_name"_s).toString(), u"Eco_Industrial.wav"_s);
        QCOMPARE(synced.value(u"duration_ms"_s).toInteger(), 15'000);
        QVERIFY(synced.value(u"genre"_s).isNull());
    }

    // The demo DJ's folder is theirs, however another DJ spells its link, and stays theirs after they
    // unlink it once they imported sets from it.
    void aFolderHeldByAnotherDjIsRefused_data()
    {
        QTest::addColumn<bool>("importedThenUnlinked");
        QTest::addColumn<QString>("link");

        QTest::newRow("folder link") << false << u"https://drive.google.com/drive/folders/sonovela-demo-dj"_s;
        QTest::newRow("open link") << false << u"https://drive.google.com/open?id=sonovela-demo-dj"_s;
        QTest::newRow("bare id") << false << u"sonovela-demo-dj"_s;
        QTest::newRow("unlinked after importing from it") << true << u"sonovela-demo-dj"_s;
    }

    void aFolderHeldByAnotherDjIsRefused()
    {
        QFETCH(bool, importedThenUnlinked);
        QFETCH(QString, link);
        if (importedThenUnlinked) {
            QCOMPARE(m_server->post("/profile/me/dj/sync-sessions", {}, m_dj).object().value(u"imported"_s).toInt(), 3);
            QCOMPARE(m_server->put("/profile/me/dj/drive-link", {{u"drive_folder_link"_s, QJsonValue::Null}}, m_dj).status, 200);
        }
        const QString other = m_server->registerAndLogin(u"dj_copion"_s, true);

        const HttpResult result = m_server->put("/profile/me/dj/drive-link", {{u"drive_folder_link"_s, link}}, other);

        QCOMPARE(result.status, 409);
        QCOMPARE(result.error(), u"Esa carpeta de Drive pertenece a otro DJ."_s);
        QVERIFY(m_server->get("/profile/me", other).object().value(u"drive_folder_link"_s).isNull());
        QCOMPARE(m_server->post("/profile/me/dj/sync-sessions", {}, other).status, 400);
        QVERIFY(m_server->get("/profile/me/dj/my-sessions", other).array().isEmpty());
        // Its own DJ links it again and finds its three sets there.
        const QString own = u"https://drive.google.com/drive/folders/sonovela-demo-dj"_s;
        QCOMPARE(m_server->put("/profile/me/dj/drive-link", {{u"drive_folder_link"_s, own}}, m_dj).status, 200);
        const QJsonObject synced = m_server->post("/profile/me/dj/sync-sessions", {}, m_dj).object();
        QCOMPARE(synced.value(u"imported"_s).toInt() + synced.value(u"already_present"_s).toInt(), 3);
    }

    // A folder that its DJ unlinks without having imported from it, or moves away from, is free again:
    // the demo drive cannot prove who owns a folder, so a claim must not outlive its use.
    void anUnlinkedFolderWithNothingImportedIsReleased_data()
    {
        QTest::addColumn<QJsonValue>("demoDjsNewLink");
        QTest::newRow("unlinked") << QJsonValue(QJsonValue::Null);
        QTest::newRow("linked to another folder") << QJsonValue(u"otra-carpeta"_s);
    }

    void anUnlinkedFolderWithNothingImportedIsReleased()
    {
        QFETCH(QJsonValue, demoDjsNewLink);
        QCOMPARE(m_server->put("/profile/me/dj/drive-link", {{u"drive_folder_link"_s, demoDjsNewLink}}, m_dj).status, 200);
        const QString other = m_server->registerAndLogin(u"dj_nuevo"_s, true);

        QCOMPARE(m_server->put("/profile/me/dj/drive-link", {{u"drive_folder_link"_s, u"sonovela-demo-dj"_s}}, other).status,
                 200);

        QCOMPARE(m_server->post("/profile/me/dj/sync-sessions", {}, other).object().value(u"imported"_s).toInt(), 3);
        // Now the folder is the other DJ's, and stays so: they imported from it.
        QCOMPARE(m_server->put("/profile/me/dj/drive-link", {{u"drive_folder_link"_s, QJsonValue::Null}}, other).status, 200);
        QCOMPARE(m_server->put("/profile/me/dj/drive-link", {{u"drive_folder_link"_s, u"sonovela-demo-dj"_s}}, m_dj).status, 409);
    }

    // A link stored before folders had owners still imports only from a folder of one's own.
    void synchronisationImportsOnlyFromOnesOwnFolder()
    {
        const QString other = m_server->registerAndLogin(u"dj_antiguo"_s, true);
        {
            sonovela::server::Database db(m_server->dataDir() + u"/sonovela-demo.sqlite"_s);
            db.execute("UPDATE users SET drive_folder_link = ? WHERE id = ?", u"sonovela-demo-dj"_s, m_server->userId(other));
        }

        const HttpResult result = m_server->post("/profile/me/dj/sync-sessions", {}, other);

        QCOMPARE(result.status, 409);
        QCOMPARE(result.error(), u"Esa carpeta de Drive pertenece a otro DJ."_s);
        QVERIFY(m_server->get("/profile/me/dj/my-sessions", other).array().isEmpty());
        QCOMPARE(m_server->post("/profile/me/dj/sync-sessions", {}, m_dj).object().value(u"imported"_s).toInt(), 3);
    }

    // Ids of synchronised sessions are random: neither consecutive nor after the others, so voting one
    // tells nothing about which DJ the others belong to.
    void synchronisedSessionsGetIdsThatTellNothing()
    {
        const QList<qint64> before = idsOf(m_server->get("/profile/me/dj/my-sessions", m_dj).array());
        QCOMPARE(m_server->post("/profile/me/dj/sync-sessions", {}, m_dj).status, 200);
        QList<qint64> synced;
        for (const qint64 id : idsOf(m_server->get("/profile/me/dj/my-sessions", m_dj).array())) {
            if (!before.contains(id))
                synced.append(id);
        }
        QCOMPARE(synced.size(), 3);
        std::sort(synced.begin(), synced.end());
        // A 53-bit random id is below 2^32 once in two million draws.
        for (const qint64 id : synced)
            QVERIFY2(id > (qint64(1) << 32) && id < (qint64(1) << 53), QByteArray::number(id));
        QVERIFY(synced[1] - synced[0] > 1 && synced[2] - synced[1] > 1);
    }

    // Synchronised sets are numbered like the seeded ones, with a short number: never their random id,
    // which is 16 digits long. A number is drawn among the free ones, so it follows neither the DJ nor the
    // order of import. Every list shows a session under the same number.
    void synchronisedSessionsGetShortPlaceholderNumbers()
    {
        const QList<qint64> seeded = idsOf(m_server->get("/sessions", m_listener).array());
        QCOMPARE(m_server->post("/profile/me/dj/sync-sessions", {}, m_dj).object().value(u"imported"_s).toInt(), 3);
        const QJsonArray discovery = m_server->get("/sessions", m_listener).array();
        QCOMPARE(discovery.size(), seeded.size() + 3);

        const QRegularExpression placeholder(uR"(^Sesión misteriosa #([1-9][0-9]*)$)"_s);
        QSet<qint64> numbers;
        qint64 syncedId = 0;
        for (const QJsonValue &value : discovery) {
            const qint64 id = value[u"id"_s].toInteger();
            const QString title = value[u"placeholder_title"_s].toString();
            const QRegularExpressionMatch match = placeholder.match(title);
            QVERIFY2(match.hasMatch(), qPrintable(title));
            const qint64 number = match.captured(1).toLongLong();
            QVERIFY2(!numbers.contains(number), qPrintable(title));
            numbers.insert(number);
            if (seeded.contains(id)) {
                QCOMPARE(number, id);
            } else {
                QVERIFY2(number < 1000, qPrintable(title));
                syncedId = id;
            }
        }

        QCOMPARE(m_server
                     ->post("/users/me/sessions/" + std::to_string(syncedId) + "/interaction",
                            {{u"interaction_type"_s, u"started_listening"_s}}, m_listener)
                     .status,
                 200);
        const QJsonArray started = m_server->get("/users/me/sessions/started", m_listener).array();
        const QJsonObject startedSession = started.at(idsOf(started).indexOf(syncedId)).toObject();
        QCOMPARE(startedSession[u"placeholder_title"_s],
                 discovery.at(idsOf(discovery).indexOf(syncedId))[u"placeholder_title"_s]);
    }

    // A database from before placeholder numbers: its seeded sets keep the numbers they showed, and the
    // sets synchronised before get numbers of their own past them.
    void placeholderNumbersComeToAnOlderDatabase()
    {
        QTemporaryDir dataDir;
        const auto inDataDir = [&dataDir](sonovela::server::ServerConfig &config) { config.dataDir = dataDir.path(); };
        QList<qint64> seeded;
        {
            TestServer older(inDataDir);
            seeded = idsOf(older.get("/sessions", older.loginListener()).array());
            QCOMPARE(older.post("/profile/me/dj/sync-sessions", {}, older.loginDj()).status, 200);
        }
        {
            sonovela::server::Database db(dataDir.path() + u"/sonovela-demo.sqlite"_s);
            db.executeScript("DROP INDEX sessions_by_placeholder_number; ALTER TABLE sessions DROP COLUMN placeholder_number; "
                             "PRAGMA user_version = 4;");
        }

        TestServer migrated(inDataDir);
        const QJsonArray discovery = migrated.get("/sessions", migrated.loginListener()).array();

        QCOMPARE(discovery.size(), seeded.size() + 3);
        QList<qint64> syncedNumbers;
        for (const QJsonValue &session : discovery) {
            const qint64 id = session[u"id"_s].toInteger();
            const qint64 number = session[u"placeholder_title"_s].toString().section(u'#', 1).toLongLong();
            if (seeded.contains(id))
                QCOMPARE(number, id);
            else
                syncedNumbers.append(number);
        }
        std::sort(syncedNumbers.begin(), syncedNumbers.end());
        QCOMPARE(syncedNumbers, (QList<qint64>{1001, 1002, 1003}));
    }

    void synchronisationRefusals_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("driveLink");
        QTest::addColumn<int>("status");

        QTest::newRow("a listener") << u"listener"_s << QString() << 403;
        QTest::newRow("a DJ without a link") << u"new DJ"_s << QString() << 400;
        QTest::newRow("a folder that does not exist") << u"new DJ"_s << u"https://drive.google.com/drive/folders/nada"_s << 404;
    }

    void synchronisationRefusals()
    {
        QFETCH(QString, account);
        QFETCH(QString, driveLink);
        QFETCH(int, status);
        const QString token = account == u"listener"_s ? m_listener : m_server->registerAndLogin(u"dj_nuevo"_s, true);
        if (!driveLink.isEmpty())
            QCOMPARE(m_server->put("/profile/me/dj/drive-link", {{u"drive_folder_link"_s, driveLink}}, token).status, 200);

        const HttpResult result = m_server->post("/profile/me/dj/sync-sessions", {}, token);

        QCOMPARE(result.status, status);
        QVERIFY(!result.error().isEmpty());
        QVERIFY(m_server->get("/profile/me/dj/my-sessions", token).array().isEmpty());
    }

    void pictureUploads_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");

        QTest::newRow("png") << pngBytes << 200 << QByteArray("image/png");
        QTest::newRow("jpeg") << jpegBytes << 200 << QByteArray("image/jpeg");
        QTest::newRow("gif") << QByteArray("GIF89a....") << 400 << QByteArray();
        // Only the first bytes of a picture: a browser that sniffs would read the rest as a page.
        QTest::newRow("png signature, then html")
            << QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray("<html><script>alert(1)</script>") << 400 << QByteArray();
        QTest::newRow("jpeg signature, then text")
            << QByteArray("\xff\xd8\xff\xe0", 4) + QByteArray(200, 'j') << 400 << QByteArray();
        QTest::newRow("png cut short") << pngBytes.left(pngBytes.size() / 2) << 400 << QByteArray();
        QTest::newRow("svg") << QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\"/>") << 400 << QByteArray();
        QTest::newRow("png over 5 MB") << pngBytes + QByteArray(5 * 1024 * 1024, 'x') << 413 << QByteArray();
        // Small files of huge pictures cost their full size to decode: the size is read from the header first.
        QTest::newRow("png 4096 pixels wide") << encodedPicture("PNG", QSize(4096, 8)) << 200 << QByteArray("image/png");
        QTest::newRow("png 4097 pixels wide") << encodedPicture("PNG", QSize(4097, 8)) << 400 << QByteArray();
        QTest::newRow("jpeg 5000 pixels high") << encodedPicture("JPEG", QSize(8, 5000)) << 400 << QByteArray();
    }

    void pictureUploads()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        const QString before = m_server->get("/profile/me", m_listener).object().value(u"profile_picture_url"_s).toString();

        const HttpResult result = m_server->upload("/profile/me/picture", "profile_picture", bytes, m_listener);

        QCOMPARE(result.status, status);
        QCOMPARE(result.error().isEmpty(), status == 200);
        const QString after = m_server->get("/profile/me", m_listener).object().value(u"profile_picture_url"_s).toString();
        if (status != 200) {
            QCOMPARE(after, before);
            return;
        }
        QCOMPARE(after, result.object().value(u"profile_picture_url"_s).toString());
        const HttpResult served = m_server->get(after.mid(m_server->baseUrl().size()).toStdString());
        // Stored as decoded and encoded again: the same picture, not necessarily the same bytes.
        QCOMPARE(pictureSize(served.body), pictureSize(bytes));
        QCOMPARE(QByteArray::fromStdString(served.header("Content-Type")), contentType);
        // The replaced picture is gone.
        QCOMPARE(m_server->get(before.mid(m_server->baseUrl().size()).toStdString()).status, 404);
    }

    void pictureUploadWithoutTheFileField()
    {
        const HttpResult result = m_server->upload("/profile/me/picture", "otra_cosa", pngBytes, m_listener);
        QCOMPARE(result.status, 400);
        QCOMPARE(result.error(), u"Falta el archivo \"profile_picture\" en el formulario."_s);
    }

    void socialLinksKeepTheOrderSent()
    {
        // Written by hand: a QJsonObject would sort the names before they are sent.
        const std::string body = R"({"bio":null,"is_dj":true,"social_links":)"
                                 R"({"Zeta":"z.example/a","Alfa":"a.example/b","Medio":"m.example/c"}})";
        const QByteArray inOrder = R"("social_links":{"Zeta":"z.example/a","Alfa":"a.example/b","Medio":"m.example/c"})";

        const HttpResult updated = m_server->send("PUT", "/profile/me", body, m_listener);
        QCOMPARE(updated.status, 200);
        QVERIFY2(updated.body.contains(inOrder), updated.body.constData());
        const HttpResult own = m_server->get("/profile/me", m_listener);
        QVERIFY2(own.body.contains(inOrder), own.body.constData());
        const qint64 id = m_server->userId(m_listener);
        const HttpResult asPublic = m_server->get("/djs/" + std::to_string(id) + "/profile");
        QVERIFY2(asPublic.body.contains(inOrder), asPublic.body.constData());
    }

    void theDemoDjsLinksComeInTheirOwnOrder()
    {
        const HttpResult dj = m_server->get("/profile/me", m_dj);
        QVERIFY2(dj.body.contains("\"social_links\":{\"soundcloud\":\"https://example.org/dj_demo/soundcloud\","
                                  "\"instagram\":\"https://example.org/dj_demo/instagram\"}"),
                 dj.body.constData());
    }
};

QTEST_GUILESS_MAIN(TestServerProfile)
#include "test_server_profile.moc"
