#include "record_json_samples.h"
#include "service_test_support.h"
#include "services/session_service.h"

#include <QTest>

using namespace sonovela;
using namespace sonovela::samples;
using namespace sonovela::testing;
using namespace Qt::StringLiterals;

namespace {

// Runs one operation and writes its result as text, so rows of every result type share a table.
using Operation = std::function<QCoro::Task<QString>(SessionService &)>;

QString describeList(const QList<AnonymizedSession> &sessions)
{
    QStringList rows;
    for (const auto &session : sessions)
        rows << u"%1 %2"_s.arg(session.id()).arg(session.placeholderTitle());
    return u"anónimas: "_s + rows.join(u", "_s);
}

QString describeList(const QList<DetailedSession> &sessions)
{
    QStringList rows;
    for (const auto &session : sessions)
        rows << u"%1 %2"_s.arg(session.id()).arg(session.title());
    return u"reveladas: "_s + rows.join(u", "_s);
}

QString describeList(const QList<StartedSession> &sessions)
{
    QStringList rows;
    for (const auto &session : sessions)
        rows << u"%1 %2"_s.arg(session.id()).arg(session.formattedProgress());
    return u"empezadas: "_s + rows.join(u", "_s);
}

QString describeSession(const DetailedSession &session)
{
    return describeList(QList{session});
}

QString describeObject(const JsonObject &object)
{
    return QString::fromUtf8(object.toJson());
}

QString describeStreamUrl(const std::optional<QString> &url)
{
    return url.value_or(u"ninguna"_s);
}

template<typename Record>
Operation listOperation(QCoro::Task<QList<Record>> (SessionService::*request)())
{
    return [request](SessionService &service) {
        return described((service.*request)(), [](const QList<Record> &list) { return describeList(list); });
    };
}

const QString listFormatFailure = u"Exception: Formato de respuesta inesperado. Se esperaba una lista."_s;

} // namespace

Q_DECLARE_METATYPE(Operation)

class TestSessionService : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void operationSendsItsRequestAndMapsTheAnswer_data()
    {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");   // as the server decodes it
        QTest::addColumn<QString>("target"); // as sent, percent-encoded
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("result");

        const QByteArray anonymized = jsonArray({fullAnonymizedSession, edited(fullAnonymizedSession, {{u"id"_s, "43"}})});
        const QByteArray detailed = jsonArray({edited(fullDetailedSession, {{u"id"_s, "43"}}), fullDetailedSession});
        const QString twoAnonymized = u"anónimas: 42 Sesión 42, 43 Sesión 42"_s;
        const QString twoDetailed = u"reveladas: 43 Amanecer en Ibiza, 42 Amanecer en Ibiza"_s;
        const QString oneDetailed = u"reveladas: 42 Amanecer en Ibiza"_s;
        const auto get = [](const char *row, Operation operation, const QString &path, const QByteArray &answer,
                            const QString &result) {
            QTest::newRow(row) << operation << QByteArray("GET") << path << path << QByteArray() << answer << result;
        };

        get("discovery", listOperation(&SessionService::getDiscoverySessions), u"/sessions"_s, anonymized, twoAnonymized);
        get("pending rating", listOperation(&SessionService::getPendingRatingSessions), u"/users/me/sessions/pending-rating"_s,
            anonymized, twoAnonymized);
        get("discovered", listOperation(&SessionService::getDiscoveredSessions), u"/users/me/sessions/discovered"_s, detailed,
            twoDetailed);
        get("top 10", listOperation(&SessionService::getTop10Sessions), u"/sessions/top10"_s, detailed, twoDetailed);
        get("own DJ sessions", listOperation(&SessionService::getMyOwnDjSessions), u"/profile/me/dj/my-sessions"_s, detailed,
            twoDetailed);
        get("started", listOperation(&SessionService::getStartedSessions), u"/users/me/sessions/started"_s,
            jsonArray({fullStartedSession}), u"empezadas: 42 02:05"_s);
        get(
            "details", [](SessionService &s) { return described(s.getSessionDetails(u"42"_s), describeSession); },
            u"/sessions/42/details"_s, fullDetailedSession, oneDetailed);
        get(
            "stream URL", [](SessionService &s) { return described(s.getStreamUrl(u"1AbC-xyz"_s), describeStreamUrl); },
            u"/sessions/stream_url/1AbC-xyz"_s, "{\"stream_url\":\"https://audio.example/42.mp3\"}",
            u"https://audio.example/42.mp3"_s);
        get(
            "stream URL absent", [](SessionService &s) { return described(s.getStreamUrl(u"1AbC"_s), describeStreamUrl); },
            u"/sessions/stream_url/1AbC"_s, R"({"expires_in":60})", u"ninguna"_s);
        get(
            "stream URL null", [](SessionService &s) { return described(s.getStreamUrl(u"1AbC"_s), describeStreamUrl); },
            u"/sessions/stream_url/1AbC"_s, R"({"stream_url":null})", u"ninguna"_s);

        QTest::newRow("drive file id is one path segment")
            << Operation([](SessionService &s) { return described(s.getStreamUrl(u"a/b c?d"_s), describeStreamUrl); })
            << QByteArray("GET") << u"/sessions/stream_url/a/b c?d"_s << u"/sessions/stream_url/a%2Fb%20c%3Fd"_s << QByteArray()
            << QByteArray("{\"stream_url\":\"https://audio.example/x\"}") << u"https://audio.example/x"_s;
        QTest::newRow("session id is one path segment")
            << Operation([](SessionService &s) { return described(s.getSessionDetails(u"4/2"_s), describeSession); })
            << QByteArray("GET") << u"/sessions/4/2/details"_s << u"/sessions/4%2F2/details"_s << QByteArray()
            << fullDetailedSession << oneDetailed;
        QTest::newRow("vote") << Operation(
            [](SessionService &s) { return described(s.voteForSession(u"42"_s, 7), describeObject); })
                              << QByteArray("POST") << u"/sessions/42/vote"_s << u"/sessions/42/vote"_s
                              << QByteArray(R"({"stars":7})") << QByteArray(R"({"message":"Voto registrado","new_average":7.5})")
                              << uR"({"message":"Voto registrado","new_average":7.5})"_s;
        QTest::newRow("genre") << Operation([](SessionService &s) {
            return described(s.updateSessionGenre(u"42"_s, u"Techno / Minimal"_s), describeSession);
        }) << QByteArray("PATCH")
                               << u"/sessions/42"_s << u"/sessions/42"_s << QByteArray(R"({"genre":"Techno / Minimal"})")
                               << QByteArray(R"({"message":"ok","session":)" + fullDetailedSession + '}') << oneDetailed;
        QTest::newRow("interaction report") << Operation([](SessionService &s) {
            return describedDone(s.recordSessionInteraction(u"42"_s, u"started_listening"_s));
        }) << QByteArray("POST") << u"/users/me/sessions/42/interaction"_s
                                            << u"/users/me/sessions/42/interaction"_s
                                            << QByteArray(R"({"interaction_type":"started_listening"})") << QByteArray("{}")
                                            << u"hecho"_s;
        QTest::newRow("progress report") << Operation([](SessionService &s) {
            return describedDone(s.updateSessionProgress(u"42"_s, 125000));
        }) << QByteArray("POST") << u"/users/me/sessions/42/progress"_s
                                         << u"/users/me/sessions/42/progress"_s << QByteArray(R"({"progress_ms":125000})")
                                         << QByteArray("{}") << u"hecho"_s;
        QTest::newRow("completion report") << Operation([](SessionService &s) {
            return describedDone(s.markSessionAsCompleted(u"42"_s));
        }) << QByteArray("POST") << u"/users/me/sessions/42/completed"_s
                                           << u"/users/me/sessions/42/completed"_s << QByteArray("{}") << QByteArray()
                                           << u"hecho"_s;
    }

    void operationSendsItsRequestAndMapsTheAnswer()
    {
        QFETCH(Operation, operation);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QString, target);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, answer);
        QFETCH(QString, result);

        TestEnvironment env;
        env.server.answer(method, path, 200, answer);
        QCOMPARE(await(operation(env.container.read(sessionServiceProvider))), result);

        const QList<FakeHttpServer::Request> requests = env.server.requests();
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().method, method);
        QCOMPARE(requests.first().target, target);
        QCOMPARE(jsonBody(requests.first()), jsonValue(body));
    }

    void sessionListAnswerShapes_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("outcome");

        const QByteArray second = edited(fullDetailedSession, {{u"id"_s, "43"}, {u"title"_s, "\"Noche\""}});
        const QByteArray pair = jsonArray({fullDetailedSession, second});
        const QByteArray noDj = edited(fullDetailedSession, {{u"dj_id"_s, "null"}});
        const QString both = u"reveladas: 42 Amanecer en Ibiza, 43 Noche"_s;

        QTest::newRow("bare array") << pair << both;
        QTest::newRow("array under data") << QByteArray(R"({"data":)" + pair + R"(,"total":2})") << both;
        QTest::newRow("empty array") << QByteArray("[]") << u"reveladas: "_s;
        QTest::newRow("empty array under data") << QByteArray(R"({"data":[]})") << u"reveladas: "_s;
        QTest::newRow("array under another name") << QByteArray(R"({"sessions":)" + pair + '}') << listFormatFailure;
        QTest::newRow("data null") << QByteArray(R"({"data":null})") << listFormatFailure;
        QTest::newRow("data an object") << QByteArray(R"({"data":)" + fullDetailedSession + '}') << listFormatFailure;
        QTest::newRow("bare object") << fullDetailedSession << listFormatFailure;
        QTest::newRow("bare text") << QByteArray(R"("sesiones")") << listFormatFailure;
        QTest::newRow("no content") << QByteArray() << listFormatFailure;
        QTest::newRow("element not an object") << jsonArray({fullDetailedSession, "5"})
                                               << u"Dato inesperado en \"[1]\": se esperaba un objeto, pero es el número 5."_s;
        QTest::newRow("one bad element fails the list")
            << jsonArray({fullDetailedSession, noDj})
            << u"Dato inesperado en \"[1].dj_id\": se esperaba un entero, pero es null."_s;
        QTest::newRow("bad element under data")
            << QByteArray(R"({"data":)" + jsonArray({noDj}) + '}')
            << u"Dato inesperado en \"data[0].dj_id\": se esperaba un entero, pero es null."_s;
    }

    void sessionListAnswerShapes()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, outcome);

        TestEnvironment env;
        env.server.answer("GET", u"/users/me/sessions/discovered"_s, 200, answer);
        Operation discovered = listOperation(&SessionService::getDiscoveredSessions);
        QString shown;
        try {
            shown = await(discovered(env.container.read(sessionServiceProvider)));
        } catch (...) {
            shown = describeException(std::current_exception());
        }
        QCOMPARE(shown, outcome);
    }

    void failuresReachTheCaller_data()
    {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("failure");

        const Operation details = [](SessionService &s) { return described(s.getSessionDetails(u"42"_s), describeSession); };
        const Operation vote = [](SessionService &s) { return described(s.voteForSession(u"42"_s, 7), describeObject); };
        const Operation genre = [](SessionService &s) {
            return described(s.updateSessionGenre(u"42"_s, u"House"_s), describeSession);
        };
        const Operation streamUrl = [](SessionService &s) { return described(s.getStreamUrl(u"f1"_s), describeStreamUrl); };
        const QByteArray badSession = edited(fullDetailedSession, {{u"title"_s, {}}});

        QTest::newRow("refused by the server")
            << details << QByteArray("GET") << u"/sessions/42/details"_s << 404
            << QByteArray(R"({"error":"Sesión no encontrada."})") << u"Exception: Sesión no encontrada."_s;
        QTest::newRow("list refused by the server")
            << listOperation(&SessionService::getDiscoverySessions) << QByteArray("GET") << u"/sessions"_s << 500
            << QByteArray(R"({"msg":"Error interno"})") << u"Exception: Error interno"_s;
        QTest::newRow("details as a list") << details << QByteArray("GET") << u"/sessions/42/details"_s << 200
                                           << jsonArray({fullDetailedSession})
                                           << u"Dato inesperado en la respuesta: se esperaba un objeto, pero es una lista."_s;
        QTest::newRow("details without a title")
            << details << QByteArray("GET") << u"/sessions/42/details"_s << 200 << badSession
            << u"Dato inesperado en \"title\": se esperaba un texto, pero no está presente."_s;
        QTest::newRow("vote without content") << vote << QByteArray("POST") << u"/sessions/42/vote"_s << 204 << QByteArray()
                                              << u"Dato inesperado en la respuesta: se esperaba un objeto, pero es null."_s;
        QTest::newRow("genre answer without session")
            << genre << QByteArray("PATCH") << u"/sessions/42"_s << 200 << QByteArray(R"({"message":"ok"})")
            << u"Dato inesperado en \"session\": se esperaba un objeto, pero no está presente."_s;
        QTest::newRow("genre answer with a bad session")
            << genre << QByteArray("PATCH") << u"/sessions/42"_s << 200 << QByteArray(R"({"session":)" + badSession + '}')
            << u"Dato inesperado en \"session.title\": se esperaba un texto, pero no está presente."_s;
        QTest::newRow("stream URL not a text")
            << streamUrl << QByteArray("GET") << u"/sessions/stream_url/f1"_s << 200 << QByteArray(R"({"stream_url":5})")
            << u"Dato inesperado en \"stream_url\": se esperaba un texto, pero es el número 5."_s;
        QTest::newRow("stream URL answer a list")
            << streamUrl << QByteArray("GET") << u"/sessions/stream_url/f1"_s << 200
            << QByteArray("[\"https://audio.example/x\"]")
            << u"Dato inesperado en la respuesta: se esperaba un objeto, pero es una lista."_s;
    }

    void failuresReachTheCaller()
    {
        QFETCH(Operation, operation);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(QString, failure);

        TestEnvironment env;
        env.server.answer(method, path, status, answer);
        QCOMPARE(failureOf(operation(env.container.read(sessionServiceProvider))), failure);
    }

    void reportsSwallowEveryFailure_data()
    {
        QTest::addColumn<Operation>("report");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("serverDown");

        const Operation interaction = [](SessionService &s) {
            return describedDone(s.recordSessionInteraction(u"42"_s, u"pending_rating_prompted"_s));
        };
        const Operation progress = [](SessionService &s) { return describedDone(s.updateSessionProgress(u"42"_s, 1)); };
        const Operation completion = [](SessionService &s) { return describedDone(s.markSessionAsCompleted(u"42"_s)); };
        for (const bool serverDown : {true, false}) {
            const char *how = serverDown ? "unreachable server" : "server error";
            QTest::addRow("interaction, %s", how) << interaction << u"/users/me/sessions/42/interaction"_s << serverDown;
            QTest::addRow("progress, %s", how) << progress << u"/users/me/sessions/42/progress"_s << serverDown;
            QTest::addRow("completion, %s", how) << completion << u"/users/me/sessions/42/completed"_s << serverDown;
        }
    }

    void reportsSwallowEveryFailure()
    {
        QFETCH(Operation, report);
        QFETCH(QString, path);
        QFETCH(bool, serverDown);

        TestEnvironment env;
        if (serverDown)
            env.baseUrl = unreachableUrl();
        env.server.answer("POST", path, 500, R"({"error":"Servidor caído"})");
        QCOMPARE(await(report(env.container.read(sessionServiceProvider))), u"hecho"_s);
        QCOMPARE(env.server.requestsTo("POST", path).size(), serverDown ? 0 : 1);
    }

    // The player starts reports and forgets them; a report that fails after that must not
    // disturb the service, which goes on serving.
    void forgottenReportFailsQuietly()
    {
        TestEnvironment env;
        const QString progressPath = u"/users/me/sessions/42/progress"_s;
        FakeHttpServer::Answer failure{500, R"({"error":"Servidor caído"})"};
        failure.held = true;
        env.server.enqueue("POST", progressPath, failure);
        env.server.answer("GET", u"/sessions/42/details"_s, 200, fullDetailedSession);
        SessionService &service = env.container.read(sessionServiceProvider);

        (void)service.updateSessionProgress(u"42"_s, 30000);
        QTRY_COMPARE(env.server.requestsTo("POST", progressPath).size(), 1);
        env.server.release();
        QCOMPARE(await(service.getSessionDetails(u"42"_s)).id(), 42);
    }
};

QTEST_GUILESS_MAIN(TestSessionService)
#include "test_session_service.moc"
