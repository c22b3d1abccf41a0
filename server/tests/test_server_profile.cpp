#include "server_test_case.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace sonovela::server::testing;

namespace {

const QByteArray pngBytes = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(200, 'p');
const QByteArray jpegBytes = QByteArray("\xff\xd8\xff\xe0", 4) + QByteArray(200, 'j');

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
                                    << QJsonObject{{u"drive_folder_link"_s, u"https://drive.google.com/drive/folders/abc_123?usp=sharing"_s}} << 200;
        QTest::newRow("drive link by id query") << true << std::string("/profile/me/dj/drive-link")
                                                << QJsonObject{{u"drive_folder_link"_s, u"https://drive.google.com/open?id=abc-9"_s}} << 200;
        QTest::newRow("drive link cleared") << true << std::string("/profile/me/dj/drive-link")
                                            << QJsonObject{{u"drive_folder_link"_s, QJsonValue::Null}} << 200;
        QTest::newRow("path escape") << true << std::string("/profile/me/dj/drive-link")
                                     << QJsonObject{{u"drive_folder_link"_s, u"https://drive.google.com/drive/folders/../etc"_s}} << 400;
        QTest::newRow("not a link") << true << std::string("/profile/me/dj/drive-link")
                                    << QJsonObject{{u"drive_folder_link"_s, u"mi carpeta"_s}} << 400;
        QTest::newRow("drive link by a listener") << false << std::string("/profile/me/dj/drive-link")
                                                  << QJsonObject{{u"drive_folder_link"_s, u"abc"_s}} << 403;
        QTest::newRow("rating visibility") << true << std::string("/profile/me/dj/settings/rating-visibility")
                                           << QJsonObject{{u"is_public"_s, false}} << 200;
        QTest::newRow("rating visibility by a listener") << false << std::string("/profile/me/dj/settings/rating-visibility")
                                                         << QJsonObject{{u"is_public"_s, false}} << 403;
        QTest::newRow("rating visibility as text") << true << std::string("/profile/me/dj/settings/rating-visibility")
                                                   << QJsonObject{{u"is_public"_s, u"no"_s}} << 400;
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
        QTest::newRow("svg") << QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\"/>") << 400 << QByteArray();
        QTest::newRow("png over 5 MB") << pngBytes + QByteArray(5 * 1024 * 1024, 'x') << 413 << QByteArray();
    }

    void pictureUploads()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        const QString before = m_server->get("/profile/me", m_listener).object().value(u"profile_picture_url"_s).toString();

        const HttpResult result = m_server->upload("/profile/me/picture", "profile_picture", bytes, m_listener);

        QCOMPARE(result.status, status);
        const QString after = m_server->get("/profile/me", m_listener).object().value(u"profile_picture_url"_s).toString();
        if (status != 200) {
            QCOMPARE(after, before);
            return;
        }
        QCOMPARE(after, result.object().value(u"profile_picture_url"_s).toString());
        const HttpResult served = m_server->get(after.mid(m_server->baseUrl().size()).toStdString());
        QCOMPARE(served.body, bytes);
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
