#include "core/core_providers.h"
#include "json_printing.h"
#include "models/json_parser.h"
#include "services/api_failure.h"
#include "services/api_service.h"
#include "services/auth_notifier.h"
#include "test_environment.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

using namespace sonovela;
using namespace sonovela::testing;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

const QString cannotConnect = u"Exception: No se pudo conectar con el servidor."_s;

QCoro::Task<JsonValue> call(ApiService &api, const QByteArray &method, const QString &path, ApiService::TokenRenewal renewal)
{
    if (method == "GET")
        return api.get(path);
    if (method == "DELETE")
        return api.deleteResource(path);
    if (method == "PUT")
        return api.put(path, {}, renewal);
    if (method == "PATCH")
        return api.patch(path, {});
    return api.post(path, {}, renewal);
}

} // namespace

class TestApiService : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void failureTextFollowsTheAnswer_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<ApiService::TokenRenewal>("renewal");
        QTest::addColumn<QString>("expected");

        const QByteArray json = "application/json";
        const auto allowed = ApiService::TokenRenewal::Allowed;
        // Sign-in and registration are sent this way by the authentication service.
        const auto never = ApiService::TokenRenewal::Never;
        QTest::newRow("error member") << QByteArray("GET") << u"/sessions"_s << 400
                                      << QByteArray(R"({"error":"Falta el género.","msg":"no"})") << json << allowed
                                      << u"Exception: Falta el género."_s;
        QTest::newRow("only msg") << QByteArray("GET") << u"/sessions"_s << 422 << QByteArray(R"({"msg":"Solo msg"})") << json
                                  << allowed << u"Exception: Solo msg"_s;
        QTest::newRow("error null, msg text")
            << QByteArray("GET") << u"/sessions"_s << 400 << QByteArray(R"({"error":null,"msg":"Desde msg"})") << json << allowed
            << u"Exception: Desde msg"_s;
        QTest::newRow("only message is not read")
            << QByteArray("GET") << u"/sessions"_s << 500 << QByteArray(R"({"message":"ignorado"})") << json << allowed
            << u"Exception: Respuesta errónea del servidor."_s;
        QTest::newRow("error of another JSON type") << QByteArray("GET") << u"/sessions"_s << 400 << QByteArray(R"({"error":42})")
                                                    << json << allowed << u"Exception: 42"_s;
        QTest::newRow("401 on login") << QByteArray("POST") << u"/auth/login"_s << 401
                                      << QByteArray(R"({"error":"credenciales"})") << json << never
                                      << u"Exception: Usuario o contraseña incorrectos."_s;
        QTest::newRow("401 on login without JSON object") << QByteArray("POST") << u"/auth/login"_s << 401 << QByteArray("denied")
                                                          << QByteArray("text/plain") << never << cannotConnect;
        QTest::newRow("401 on register is not renewed")
            << QByteArray("POST") << u"/auth/register"_s << 401 << QByteArray(R"({"error":"Ya existe."})") << json << never
            << u"Exception: Ya existe."_s;
        QTest::newRow("502 with HTML") << QByteArray("GET") << u"/sessions"_s << 502
                                       << QByteArray("<html><body>Bad gateway</body></html>") << QByteArray("text/html")
                                       << allowed << cannotConnect;
        QTest::newRow("JSON array body") << QByteArray("DELETE") << u"/collectives/3"_s << 400 << QByteArray(R"(["error"])")
                                         << json << allowed << cannotConnect;
        QTest::newRow("empty body") << QByteArray("PUT") << u"/profile/me"_s << 500 << QByteArray() << json << allowed
                                    << cannotConnect;
    }

    void failureTextFollowsTheAnswer()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        QFETCH(ApiService::TokenRenewal, renewal);
        QFETCH(QString, expected);

        TestEnvironment env;
        env.server.enqueue(method, path, {status, body, contentType, {}});
        ApiService &api = env.container.read(apiServiceProvider);

        QCOMPARE(failureOf(call(api, method, path, renewal)), expected);
        QVERIFY(env.server.requestsTo("POST", u"/auth/refresh"_s).isEmpty());
    }

    void serverMessageKeepsItsJsonType()
    {
        TestEnvironment env;
        env.server.answer("GET", u"/sessions"_s, 400, R"({"error":{"campo":"genre"}})");
        try {
            await(env.container.read(apiServiceProvider).get(u"/sessions"_s));
            QFAIL("the request should fail");
        } catch (const ApiFailure &failure) {
            QCOMPARE(failure.message().toObject().value(u"campo"_s).toString(), u"genre"_s);
        }
    }

    void successStatusesDeliverTheDecodedBody_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<JsonValue>("expected");

        QTest::newRow("200 object") << 200 << QByteArray(R"({"ok":true})") << JsonValue(JsonObject{{u"ok"_s, true}});
        QTest::newRow("200 array") << 200 << QByteArray("[1,2]") << JsonValue(JsonArray{1, 2});
        QTest::newRow("201 object") << 201 << QByteArray(R"({"id":7})") << JsonValue(JsonObject{{u"id"_s, 7}});
        QTest::newRow("204 no content") << 204 << QByteArray() << JsonValue();
        QTest::newRow("200 bare string") << 200 << QByteArray("\"https://audio.example/x\"")
                                         << JsonValue(u"https://audio.example/x"_s);
        QTest::newRow("200 bare number") << 200 << QByteArray("12") << JsonValue(12);
        QTest::newRow("200 text that is not JSON") << 200 << QByteArray("hola") << JsonValue(u"hola"_s);
    }

    void successStatusesDeliverTheDecodedBody()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(JsonValue, expected);

        TestEnvironment env;
        env.server.answer("GET", u"/thing"_s, status, body);
        QCOMPARE(await(env.container.read(apiServiceProvider).get(u"/thing"_s)), expected);
    }

    void answerKeepsTheServersMemberOrder()
    {
        TestEnvironment env;
        env.server.answer("GET", u"/profile/me"_s, 200,
                          R"({"social_links": {"youtube": "y", "instagram": "i", "web": "w"}, "average": 3.0})");
        const JsonValue answer = await(env.container.read(apiServiceProvider).get(u"/profile/me"_s));
        QStringList names;
        for (const auto &[name, value] : answer[u"social_links"].toObject())
            names.append(name);
        QCOMPARE(names, (QStringList{u"youtube"_s, u"instagram"_s, u"web"_s}));
        QVERIFY(answer[u"average"].isDouble());
    }

    // Answers the client does not read fail like a broken connection, whatever their status.
    void unreadableAnswerIsRefused_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        const QByteArray json = "application/json";
        QTest::newRow("invalid UTF-8") << 200 << QByteArray("{\"title\": \"caf\xe9\"}") << json;
        QTest::newRow("invalid UTF-8, not JSON") << 200 << QByteArray("caf\xe9") << json;
        QTest::newRow("invalid UTF-8 in an error") << 400 << QByteArray("{\"error\": \"caf\xe9\"}") << json;
        QTest::newRow("nested too deep") << 200 << QByteArray(5000, '[') + QByteArray(5000, ']') << json;
        // A type the loopback server does not compress, so all of it travels.
        QTest::newRow("over 64 MB") << 200 << QByteArray("[]") + QByteArray(maxJsonTextBytes, ' ')
                                    << QByteArray("application/octet-stream");
        // The loopback server compresses JSON; Qt refuses to inflate an answer this far.
        QTest::newRow("compressed a thousandfold") << 200 << QByteArray("[]") + QByteArray(16 * 1024 * 1024, ' ') << json;
    }

    void unreadableAnswerIsRefused()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        TestEnvironment env;
        env.server.enqueue("GET", u"/sessions"_s, {.status = status, .body = body, .contentType = contentType});
        QCOMPARE(failureOf(env.container.read(apiServiceProvider).get(u"/sessions"_s)), cannotConnect);
        // The client goes on working.
        env.server.answer("GET", u"/sessions/top10"_s, 200, "[]");
        QCOMPARE(await(env.container.read(apiServiceProvider).get(u"/sessions/top10"_s)), JsonValue(JsonArray()));
    }

    void answerWithManyMembersIsRead()
    {
        QByteArray body = "{";
        for (int i = 0; i < 50000; ++i)
            body += "\"member_" + QByteArray::number(i) + "\":" + QByteArray::number(i) + ",";
        body += "\"member_7\":\"again\"}";
        TestEnvironment env;
        env.server.answer("GET", u"/sessions"_s, 200, body);
        const JsonValue answer = await(env.container.read(apiServiceProvider).get(u"/sessions"_s));
        QCOMPARE(answer.toObject().size(), 50000);
        QCOMPARE(answer[u"member_7"], JsonValue(u"again"_s));
        QCOMPARE(answer[u"member_49999"], JsonValue(49999));
    }

    void bearerHeaderCarriesTheStoredToken_data()
    {
        QTest::addColumn<std::optional<QString>>("stored");
        QTest::addColumn<QByteArray>("expectedHeader");

        QTest::newRow("no token: no header") << std::optional<QString>() << QByteArray();
        QTest::newRow("token") << std::optional<QString>(u"abc.def"_s) << QByteArray("Bearer abc.def");
        // HTTP drops the trailing blank of "Bearer " on the way; the header is still there.
        QTest::newRow("empty token is still sent") << std::optional<QString>(u""_s) << QByteArray("Bearer");
    }

    void bearerHeaderCarriesTheStoredToken()
    {
        QFETCH(std::optional<QString>, stored);
        QFETCH(QByteArray, expectedHeader);

        TestEnvironment env;
        if (stored)
            env.store->setValue(u"jwt_token"_s, *stored);
        env.server.answer("GET", u"/auth/whatever"_s, 200, "{}");
        await(env.container.read(apiServiceProvider).get(u"/auth/whatever"_s));

        const auto request = env.server.requests().constFirst();
        QCOMPARE(request.hasHeader("Authorization"), stored.has_value());
        QCOMPARE(request.header("Authorization"), expectedHeader);
    }

    void verbsSendTheirMethodAndJsonBody_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<JsonObject>("data");
        QTest::addColumn<QByteArray>("expectedBody");

        QTest::newRow("POST with data") << QByteArray("POST") << JsonObject{{u"stars"_s, 8}} << QByteArray(R"({"stars":8})");
        QTest::newRow("POST empty map") << QByteArray("POST") << JsonObject{} << QByteArray("{}");
        QTest::newRow("PUT") << QByteArray("PUT") << JsonObject{{u"bio"_s, nullptr}} << QByteArray(R"({"bio":null})");
        QTest::newRow("PATCH") << QByteArray("PATCH") << JsonObject{{u"genre"_s, u"Techno"_s}}
                               << QByteArray(R"({"genre":"Techno"})");
        QTest::newRow("members in insertion order")
            << QByteArray("POST") << JsonObject{{u"zeta"_s, 1}, {u"alpha"_s, 2.5}, {u"mid"_s, JsonArray{true}}}
            << QByteArray(R"({"zeta":1,"alpha":2.5,"mid":[true]})");
        QTest::newRow("texts escaped") << QByteArray("PUT") << JsonObject{{u"bio"_s, u"\"Hola\"\\\n\t\u0001 ñ"_s}}
                                       << QByteArray("{\"bio\":\"\\\"Hola\\\"\\\\\\n\\t\\u0001 \xc3\xb1\"}");
    }

    void verbsSendTheirMethodAndJsonBody()
    {
        QFETCH(QByteArray, method);
        QFETCH(JsonObject, data);
        QFETCH(QByteArray, expectedBody);

        TestEnvironment env;
        env.server.answer(method, u"/x"_s, 200, "{}");
        ApiService &api = env.container.read(apiServiceProvider);
        if (method == "POST")
            await(api.post(u"/x"_s, data));
        else if (method == "PUT")
            await(api.put(u"/x"_s, data));
        else
            await(api.patch(u"/x"_s, data));

        const auto request = env.server.requests().constFirst();
        QCOMPARE(request.method, method);
        QCOMPARE(request.body, expectedBody);
        QVERIFY(request.header("Content-Type").startsWith("application/json"));
    }

    void deleteSendsNoBody()
    {
        TestEnvironment env;
        env.server.answer("DELETE", u"/collectives/4"_s, 204, {});
        QCOMPARE(await(env.container.read(apiServiceProvider).deleteResource(u"/collectives/4"_s)), JsonValue());
        QCOMPARE(env.server.requests().constFirst().method, QByteArray("DELETE"));
        QVERIFY(env.server.requests().constFirst().body.isEmpty());
    }

    void multipartSendsOneFilePart_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("expectedType");

        QTest::newRow("png") << u"retrato.png"_s << u"image/png"_s;
        QTest::newRow("jpg") << u"foto.JPG"_s << u"image/jpeg"_s;
        QTest::newRow("no extension") << u"imagen"_s << u"application/octet-stream"_s;
        QTest::newRow("unknown extension") << u"raro.zzqq"_s << u"application/octet-stream"_s;
    }

    void multipartSendsOneFilePart()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, expectedType);

        TestEnvironment env;
        env.server.answer("POST", u"/profile/picture"_s, 200, R"({"url":"x"})");
        QByteArray bytes("\x89PNG\r\n\x1a\n\0\xff binary", 18);
        bytes.append(QByteArray(100000, '\x7f'));
        await(
            env.container.read(apiServiceProvider).postMultipart(u"/profile/picture"_s, {fileName, bytes}, u"profile_picture"_s));

        const auto request = env.server.requests().constFirst();
        QVERIFY(request.header("Content-Type").startsWith("multipart/form-data"));
        QCOMPARE(request.files.size(), 1);
        QCOMPARE(request.files[0].name, u"profile_picture"_s);
        QCOMPARE(request.files[0].fileName, fileName);
        QCOMPARE(request.files[0].contentType, expectedType);
        QCOMPARE(request.files[0].content, bytes);
    }

    void unreadableFileFailsWithItsOwnError()
    {
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, PickedFile::fromPath(u"no-such-dir/no-such-file.png"_s));
    }

    void serverValuesInPathsStayOneSegment()
    {
        TestEnvironment env;
        const QString path = u"/sessions/stream_url/"_s + pathSegment(u"../a/b?c d#e%"_s);
        env.server.answer("GET", u"/sessions/stream_url/../a/b?c d#e%"_s, 200, R"({"url":"u"})");
        await(env.container.read(apiServiceProvider).get(path));
        QCOMPARE(env.server.requests().constFirst().target, u"/sessions/stream_url/..%2Fa%2Fb%3Fc%20d%23e%25"_s);
    }

    void redirectToAnotherOriginIsNotFollowed()
    {
        TestEnvironment env;
        FakeHttpServer elsewhere;
        elsewhere.answer("GET", u"/steal"_s, 200, "{}");
        env.signIn();
        env.server.enqueue("GET", u"/sessions"_s,
                           {302, {}, "text/plain", {{"Location", elsewhere.baseUrl().toString().toUtf8() + "/steal"}}});

        // Refused by the HTTP layer, so its own description is shown.
        QCOMPARE(failureOf(env.container.read(apiServiceProvider).get(u"/sessions"_s)), u"Exception: Insecure redirect"_s);
        QVERIFY(elsewhere.requests().isEmpty());
    }

    void answerCutOffMidBodyIsAConnectionFailure()
    {
        TestEnvironment env;
        FakeHttpServer::Answer cut{200, R"([{"id":1},{"id":2},{"id":3}])"};
        cut.cutAt = 10;
        env.server.enqueue("GET", u"/sessions"_s, cut);
        QCOMPARE(failureOf(env.container.read(apiServiceProvider).get(u"/sessions"_s)), cannotConnect);
    }

    void connectionRefused()
    {
        TestEnvironment env;
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        env.baseUrl = QUrl(u"http://127.0.0.1:%1"_s.arg(closed.serverPort()));
        closed.close();
        QCOMPARE(failureOf(env.container.read(apiServiceProvider).get(u"/sessions"_s)), cannotConnect);
    }

    // A server that accepts the TCP connection but never completes the TLS handshake.
    void connectTimeout()
    {
        TestEnvironment env;
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        env.baseUrl = QUrl(u"https://127.0.0.1:%1"_s.arg(silent.serverPort()));

        QCoro::Task<JsonValue> request = env.container.read(apiServiceProvider).get(u"/sessions"_s);
        QTRY_VERIFY(silent.hasPendingConnections());
        QCOMPARE(env.scheduler->startedCount(), 1); // only the connect timer
        env.scheduler->advance(14999ms);
        QVERIFY(!request.isReady());
        env.scheduler->advance(1ms);
        QCOMPARE(failureOf(std::move(request)), cannotConnect);
    }

    // Connected and asked, but the answer never comes.
    void receiveTimeoutIsNotAConnectionFailure()
    {
        TestEnvironment env;
        env.server.enqueue("GET", u"/sessions"_s, {.status = 200, .body = "[]", .held = true});

        QCoro::Task<JsonValue> request = env.container.read(apiServiceProvider).get(u"/sessions"_s);
        QTRY_VERIFY(env.server.requests().size() == 1 && env.scheduler->startedCount() >= 2);
        env.scheduler->advance(15000ms);
        QCOMPARE(failureOf(std::move(request)), u"Exception: El servidor tardó demasiado en responder."_s);
        env.server.release();
    }

    // The app quitting with a report still unanswered: whatever waits on the request must end
    // (and free its coroutine frame), not wait for good on a reply deleted with the client.
    void requestUnderWayEndsWhenTheClientIsDestroyed()
    {
        std::optional<QString> outcome;
        auto awaitOutcome = [](QCoro::Task<JsonValue> request, std::optional<QString> &outcome) -> QCoro::Task<void> {
            try {
                co_await std::move(request);
                outcome = u"answered"_s;
            } catch (const ApiFailure &failure) {
                outcome = failure.messageText();
            }
        };
        {
            TestEnvironment env;
            env.server.enqueue("POST", u"/users/me/sessions/1/progress"_s, {.status = 200, .body = "{}", .held = true});
            ApiService &api = env.container.read(apiServiceProvider);
            QCoro::Task<void> waiting = awaitOutcome(api.post(u"/users/me/sessions/1/progress"_s), outcome);
            QTRY_COMPARE(env.server.requests().size(), 1);
            QVERIFY(!outcome);
        }
        QVERIFY(outcome);
        QCOMPARE(*outcome, u"Ocurrió un error inesperado."_s);
    }

    void checkBaseUrl_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("accepted");

        QTest::newRow("https") << u"https://api.example.org"_s << true;
        QTest::newRow("http loopback v4") << u"http://127.0.0.1:8080"_s << true;
        QTest::newRow("http localhost") << u"http://localhost:5000"_s << true;
        QTest::newRow("http loopback v6") << u"http://[::1]:5000"_s << true;
        QTest::newRow("http elsewhere") << u"http://api.example.org"_s << false;
        QTest::newRow("http private address") << u"http://192.168.1.10"_s << false;
        QTest::newRow("http lookalike host") << u"http://localhost.example.org"_s << false;
        QTest::newRow("other scheme") << u"ftp://api.example.org"_s << false;
        QTest::newRow("no host") << u"https://"_s << false;
        QTest::newRow("not a URL") << u"esto no es"_s << false;
    }

    void checkBaseUrl()
    {
        QFETCH(QString, url);
        QFETCH(bool, accepted);
        const BaseUrlCheck check = sonovela::checkBaseUrl(url);
        QCOMPARE(check.problem.isEmpty(), accepted);
    }
};

QTEST_GUILESS_MAIN(TestApiService)
#include "test_api_service.moc"
