#include "test_server.h"

#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace sonovela::server::testing;

// Whatever arrives, the answer is a 4xx JSON error with a Spanish "error" text, and nothing changes.
class TestServerBadInput : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { m_server = std::make_unique<TestServer>(); }
    void cleanupTestCase() { m_server.reset(); }

    void malformedBodies_data()
    {
        QTest::addColumn<std::string>("method");
        QTest::addColumn<std::string>("path");
        QTest::addColumn<std::string>("body");
        QTest::addColumn<QString>("error");

        const QString notJson = u"El cuerpo de la petición no es un JSON válido."_s;
        const QString notObject = u"El cuerpo de la petición debe ser un objeto JSON."_s;
        QTest::newRow("login, cut JSON") << std::string("POST") << std::string("/auth/login") << std::string("{\"email\":")
                                         << notJson;
        QTest::newRow("login, empty body") << std::string("POST") << std::string("/auth/login") << std::string() << notJson;
        QTest::newRow("register, array") << std::string("POST") << std::string("/auth/register") << std::string("[1,2]")
                                         << notObject;
        QTest::newRow("vote, plain text") << std::string("POST") << std::string("/sessions/3/vote") << std::string("siete")
                                          << notJson;
        QTest::newRow("profile, number") << std::string("PUT") << std::string("/profile/me") << std::string("42") << notJson;
        QTest::newRow("genre, HTML") << std::string("PATCH") << std::string("/sessions/1") << std::string("<b>House</b>")
                                     << notJson;
        QTest::newRow("collective, null") << std::string("POST") << std::string("/collectives/") << std::string("null")
                                          << notJson;
        QTest::newRow("login, wrong member types")
            << std::string("POST") << std::string("/auth/login") << std::string("{\"email\":1,\"password\":true}")
            << u"El campo \"email\" debe ser un texto."_s;
        QTest::newRow("login, missing password")
            << std::string("POST") << std::string("/auth/login") << std::string("{\"email\":\"oyente@sonovela.test\"}")
            << u"Falta el campo \"password\"."_s;
    }

    void malformedBodies()
    {
        QFETCH(std::string, method);
        QFETCH(std::string, path);
        QFETCH(std::string, body);
        QFETCH(QString, error);

        const HttpResult result = m_server->send(method, path, body, m_server->loginListener());

        QCOMPARE(result.status, 400);
        QCOMPARE(result.error(), error);
    }

    void bodiesOverTenMegabytesAreRefused()
    {
        const std::string huge(10 * 1024 * 1024 + 1, 'a');
        const HttpResult result = m_server->send("POST", "/auth/login", huge);
        QCOMPARE(result.status, 413);
        QCOMPARE(result.error(), u"La petición es demasiado grande (máximo 10 MB)."_s);
    }

    void textsOverTheirLimits_data()
    {
        QTest::addColumn<std::string>("method");
        QTest::addColumn<std::string>("path");
        QTest::addColumn<QJsonObject>("body");

        QTest::newRow("username of 41 characters") << std::string("POST") << std::string("/auth/register")
                                                   << QJsonObject{{u"username"_s, QString(41, u'u')},
                                                                  {u"email"_s, u"largo@example.test"_s},
                                                                  {u"password"_s, u"secreto"_s},
                                                                  {u"is_dj"_s, false}};
        QTest::newRow("password of 129 characters") << std::string("POST") << std::string("/auth/register")
                                                    << QJsonObject{{u"username"_s, u"largo"_s},
                                                                   {u"email"_s, u"largo@example.test"_s},
                                                                   {u"password"_s, QString(129, u'p')},
                                                                   {u"is_dj"_s, false}};
        QTest::newRow("collective name of 61 characters")
            << std::string("POST") << std::string("/collectives/")
            << QJsonObject{{u"name"_s, QString(61, u'c')}, {u"bio"_s, u""_s}, {u"password"_s, u"k"_s}};
        QTest::newRow("a megabyte of genre")
            << std::string("PATCH") << std::string("/sessions/1") << QJsonObject{{u"genre"_s, QString(1024 * 1024, u'g')}};
    }

    void textsOverTheirLimits()
    {
        QFETCH(std::string, method);
        QFETCH(std::string, path);
        QFETCH(QJsonObject, body);
        const qsizetype collectives = m_server->get("/collectives/").array().size();

        const HttpResult result = m_server->send(method, path, QJsonDocument(body).toJson().toStdString(), m_server->loginDj());

        QCOMPARE(result.status, 400);
        QVERIFY(!result.error().isEmpty());
        QCOMPARE(m_server->get("/collectives/").array().size(), collectives);
        QCOMPARE(m_server->post("/auth/login", {{u"email"_s, u"largo@example.test"_s}, {u"password"_s, u"secreto"_s}}).status,
                 401);
    }

    void sqlLookingTextsAreJustTexts()
    {
        const QString username = u"bob'); DROP TABLE users;--"_s;
        const HttpResult registered = m_server->post("/auth/register", {{u"username"_s, username},
                                                                        {u"email"_s, u"bob@example.test"_s},
                                                                        {u"password"_s, u"' OR '1'='1"_s},
                                                                        {u"is_dj"_s, false}});
        QCOMPARE(registered.status, 201);
        QCOMPARE(registered.object().value(u"user"_s).toObject().value(u"username"_s).toString(), username);

        const HttpResult injected = m_server->post("/auth/login",
                                                   {{u"email"_s, u"' OR 1=1 --"_s}, {u"password"_s, u"' OR '1'='1"_s}});
        QCOMPARE(injected.status, 401);
        const HttpResult wrongKey = m_server->post("/collectives/2/join", {{u"password"_s, u"' OR '1'='1"_s}},
                                                   m_server->login(u"bob@example.test"_s, u"' OR '1'='1"_s));
        QCOMPARE(wrongKey.status, 403);
        QCOMPARE(m_server->get("/sessions", m_server->loginListener()).status, 200);
    }

    void unknownRoutesAndIds_data()
    {
        QTest::addColumn<std::string>("method");
        QTest::addColumn<std::string>("path");
        QTest::addColumn<int>("status");

        QTest::newRow("unknown path") << std::string("GET") << std::string("/no/existe") << 404;
        QTest::newRow("wrong method") << std::string("DELETE") << std::string("/sessions") << 404;
        QTest::newRow("id that is not a number") << std::string("GET") << std::string("/sessions/abc/details") << 404;
        QTest::newRow("negative id") << std::string("GET") << std::string("/sessions/-1/details") << 404;
        QTest::newRow("id beyond 64 bits") << std::string("GET") << std::string("/sessions/99999999999999999999/details") << 404;
        QTest::newRow("unknown collective") << std::string("DELETE") << std::string("/collectives/4040") << 404;
        QTest::newRow("another user's private data") << std::string("GET") << std::string("/users/2/sessions/discovered") << 404;
    }

    void unknownRoutesAndIds()
    {
        QFETCH(std::string, method);
        QFETCH(std::string, path);
        QFETCH(int, status);
        const QString token = m_server->loginListener();

        const HttpResult result = method == "GET" ? m_server->get(path, token) : m_server->del(path, token);

        QCOMPARE(result.status, status);
        QVERIFY(!result.error().isEmpty());
    }

private:
    std::unique_ptr<TestServer> m_server;
};

QTEST_GUILESS_MAIN(TestServerBadInput)
#include "test_server_bad_input.moc"
