#include "observed_password_hasher.h"
#include "server_test_case.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace sonovela::server;
using namespace sonovela::server::testing;

Q_DECLARE_METATYPE(Respelling)

class TestServerAuth : public ServerTestCase {
    Q_OBJECT

private Q_SLOTS:
    void registerAnswers_data()
    {
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");

        const auto user = [](const QString &username, const QString &email, const QString &password) {
            return QJsonObject{{u"username"_s, username}, {u"email"_s, email}, {u"password"_s, password}, {u"is_dj"_s, false}};
        };
        QTest::newRow("new listener") << user(u"nuevo"_s, u"nuevo@example.test"_s, u"secreto"_s) << 201 << QString();
        QTest::newRow("short password") << user(u"nuevo"_s, u"nuevo@example.test"_s, u"corto"_s) << 400
                                        << u"La contraseña debe tener al menos 6 caracteres."_s;
        QTest::newRow("short username") << user(u" ab "_s, u"nuevo@example.test"_s, u"secreto"_s) << 400
                                        << u"El nombre de usuario debe tener al menos 3 caracteres."_s;
        QTest::newRow("email without dot") << user(u"nuevo"_s, u"nuevo@example"_s, u"secreto"_s) << 400
                                           << u"El email no es válido."_s;
        QTest::newRow("taken email, other case")
            << user(u"nuevo"_s, u"OYENTE@sonovela.test"_s, u"secreto"_s) << 409 << u"Ya existe una cuenta con ese email."_s;
        QTest::newRow("taken username") << user(u"DJ_DEMO"_s, u"nuevo@example.test"_s, u"secreto"_s) << 409
                                        << u"Ese nombre de usuario ya está en uso."_s;
        QJsonObject missingFlag = user(u"nuevo"_s, u"nuevo@example.test"_s, u"secreto"_s);
        missingFlag.remove(u"is_dj"_s);
        QTest::newRow("missing is_dj") << missingFlag << 400 << u"Falta el campo \"is_dj\"."_s;
    }

    void registerAnswers()
    {
        QFETCH(QJsonObject, body);
        QFETCH(int, status);
        QFETCH(QString, error);

        const HttpResult result = m_server->post("/auth/register", body);

        QCOMPARE(result.status, status);
        QCOMPARE(result.error(), error);
        if (status == 201) {
            const QJsonObject user = result.object().value(u"user"_s).toObject();
            QCOMPARE(user.value(u"username"_s).toString(), body.value(u"username"_s).toString());
            QCOMPARE(user.value(u"collective"_s).toObject().value(u"name"_s).toString(), u"Sonovela"_s);
            QVERIFY(!result.object().value(u"message"_s).toString().isEmpty());
        }
    }

    void usernamesWithInvisibleCharactersAreRefused_data()
    {
        QTest::addColumn<QString>("username");
        QTest::newRow("zero-width space") << u"dj_demo\u200b"_s;
        QTest::newRow("soft hyphen") << u"dj_\u00addemo"_s;
        QTest::newRow("bell") << u"dj\u0007demo"_s;
        QTest::newRow("NUL") << u"dj_demo"_s + QChar(0);
        QTest::newRow("tab inside") << u"dj\tdemo"_s;
    }

    void usernamesWithInvisibleCharactersAreRefused()
    {
        QFETCH(QString, username);
        const HttpResult result = m_server->post("/auth/register", {{u"username"_s, username},
                                                                    {u"email"_s, u"nuevo@example.test"_s},
                                                                    {u"password"_s, u"secreto"_s},
                                                                    {u"is_dj"_s, true}});
        QCOMPARE(result.status, 400);
        QCOMPARE(result.error(), u"El nombre de usuario no puede llevar caracteres de control ni invisibles."_s);
    }

    // Usernames are compared as people read them: composed accents, any case, beyond ASCII.
    void lookAlikeUsernamesAreTaken_data()
    {
        QTest::addColumn<QString>("taken");
        QTest::addColumn<QString>("asked");
        QTest::addColumn<int>("status");

        QTest::newRow("eñe in capitals") << u"\u00f1and\u00fa"_s << u"\u00d1AND\u00da"_s << 409;
        QTest::newRow("decomposed accent") << u"jos\u00e9"_s << u"jose\u0301"_s << 409;
        QTest::newRow("blanks around") << u"pepa"_s << u" pepa "_s << 409;
        QTest::newRow("another name") << u"pepa"_s << u"pepe"_s << 201;
    }

    void lookAlikeUsernamesAreTaken()
    {
        QFETCH(QString, taken);
        QFETCH(QString, asked);
        QFETCH(int, status);
        const auto registration = [](const QString &username, const QString &email) {
            return QJsonObject{
                {u"username"_s, username}, {u"email"_s, email}, {u"password"_s, u"secreto"_s}, {u"is_dj"_s, false}};
        };
        QCOMPARE(m_server->post("/auth/register", registration(taken, u"primero@example.test"_s)).status, 201);

        const HttpResult result = m_server->post("/auth/register", registration(asked, u"segundo@example.test"_s));

        QCOMPARE(result.status, status);
        if (status == 409)
            QCOMPARE(result.error(), u"Ese nombre de usuario ya está en uso."_s);
    }

    void loginAnswers_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("status");

        QTest::newRow("demo listener") << u"oyente@sonovela.test"_s << listenerPassword << 200;
        QTest::newRow("email in other case and blanks") << u" Oyente@Sonovela.TEST "_s << listenerPassword << 200;
        QTest::newRow("wrong password") << u"oyente@sonovela.test"_s << u"otra-cosa"_s << 401;
        QTest::newRow("unknown email") << u"nadie@sonovela.test"_s << listenerPassword << 401;
        // Seed voters have no password at all and can never sign in.
        QTest::newRow("account without password") << u"oyente_01@sonovela.test"_s << QString() << 401;
    }

    void loginAnswers()
    {
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(int, status);

        const HttpResult result = m_server->post("/auth/login", {{u"email"_s, email}, {u"password"_s, password}});

        QCOMPARE(result.status, status);
        if (status == 200) {
            QVERIFY(!result.object().value(u"access_token"_s).toString().isEmpty());
            QVERIFY(!result.object().value(u"refresh_token"_s).toString().isEmpty());
        } else {
            QCOMPARE(result.error(), u"Usuario o contraseña incorrectos."_s);
        }
    }

    void loginIgnoresAStaleBearerToken()
    {
        const HttpResult result = m_server->post(
            "/auth/login", {{u"email"_s, u"oyente@sonovela.test"_s}, {u"password"_s, listenerPassword}}, u"caducado"_s);
        QCOMPARE(result.status, 200);
    }

    void protectedRoutesNeedAValidToken_data()
    {
        QTest::addColumn<QString>("authorization");
        QTest::addColumn<QString>("error");

        QTest::newRow("no header") << QString() << u"Falta el token de acceso."_s;
        QTest::newRow("not bearer") << u"Basic abc"_s << u"Token de acceso inválido o caducado."_s;
        QTest::newRow("garbage") << u"Bearer abc"_s << u"Token de acceso inválido o caducado."_s;
        QTest::newRow("signature of another payload")
            << u"Bearer 2.9999999999.AAAA"_s << u"Token de acceso inválido o caducado."_s;
    }

    void protectedRoutesNeedAValidToken()
    {
        QFETCH(QString, authorization);
        QFETCH(QString, error);
        httplib::Headers headers;
        if (!authorization.isEmpty())
            headers.emplace("Authorization", authorization.toStdString());

        const HttpResult result = m_server->getWithHeaders("/profile/me", headers);

        QCOMPARE(result.status, 401);
        QCOMPARE(result.error(), error);
    }

    // Only the canonical text of a token passes: the same signature bytes spelt otherwise do not.
    void anotherSpellingOfTheSignatureIsRefused_data()
    {
        QTest::addColumn<Respelling>("how");
        QTest::newRow("other unused bits in the last character") << Respelling::LastCharacter;
        QTest::newRow("trailing padding") << Respelling::Padding;
        QTest::newRow("standard base64 alphabet") << Respelling::StandardAlphabet;
    }

    void anotherSpellingOfTheSignatureIsRefused()
    {
        QFETCH(Respelling, how);
        // Tokens differ by their expiry; one is picked whose signature has a character of its own in each alphabet.
        QString token = m_server->loginListener();
        while (!token.section(u'.', 3).contains(u'-') && !token.section(u'.', 3).contains(u'_')) {
            m_server->clock().advance(std::chrono::seconds(1));
            token = m_server->loginListener();
        }
        QStringList parts = token.split(u'.');
        parts[3] = respelled(parts[3], how);

        QCOMPARE(m_server->get("/profile/me", parts.join(u'.')).status, 401);
        QCOMPARE(m_server->get("/profile/me", token).status, 200);
    }

    // One reading of the Authorization header on every route: the scheme in any case, and 401 for anything
    // else that is not a single bearer token, also where a token is optional.
    void authorizationHeaders_data()
    {
        QTest::addColumn<QStringList>("headers");
        QTest::addColumn<int>("status");

        QTest::newRow("Bearer") << QStringList{u"Bearer %1"_s} << 200;
        QTest::newRow("bearer in lower case") << QStringList{u"bearer %1"_s} << 200;
        QTest::newRow("BEARER in upper case") << QStringList{u"BEARER %1"_s} << 200;
        QTest::newRow("another scheme") << QStringList{u"Basic %1"_s} << 401;
        QTest::newRow("scheme alone") << QStringList{u"Bearer"_s} << 401;
        QTest::newRow("token alone") << QStringList{u"%1"_s} << 401;
        QTest::newRow("two tokens in one header") << QStringList{u"Bearer %1 %1"_s} << 401;
        QTest::newRow("two headers") << QStringList{u"Bearer %1"_s, u"Bearer %1"_s} << 401;
    }

    void authorizationHeaders()
    {
        QFETCH(QStringList, headers);
        QFETCH(int, status);
        httplib::Headers sent;
        for (const QString &header : headers)
            sent.emplace("Authorization", header.arg(m_listener).toStdString());

        const HttpResult required = m_server->getWithHeaders("/profile/me", sent);
        const HttpResult optional = m_server->getWithHeaders("/sessions/top10", sent);

        QCOMPARE(required.status, status);
        QCOMPARE(optional.status, status);
        QCOMPARE(required.error().isEmpty(), status == 200);
        if (status == 200) {
            // The optional route knows the viewer: the demo listener gave session 18 eight stars.
            const QJsonArray ranking = optional.array();
            QCOMPARE(ranking.at(idsOf(ranking).indexOf(18)).toObject().value(u"user_given_rating"_s).toInt(), 8);
        }
    }

    // Unknown e-mails and accounts without a password cost a hash check too, so timing tells no e-mail apart.
    void everyLoginChecksAPassword_data()
    {
        QTest::addColumn<QString>("email");
        QTest::newRow("known e-mail") << u"oyente@sonovela.test"_s;
        QTest::newRow("unknown e-mail") << u"nadie@sonovela.test"_s;
        QTest::newRow("account without password") << u"oyente_01@sonovela.test"_s;
    }

    void everyLoginChecksAPassword()
    {
        QFETCH(QString, email);
        ObservedPasswordHasher hasher;
        TestServer server([&hasher](ServerConfig &config) { config.passwordHasher = &hasher; });
        const int before = hasher.verifyCalls();

        const HttpResult result = server.post("/auth/login", {{u"email"_s, email}, {u"password"_s, u"equivocada"_s}});

        QCOMPARE(result.status, 401);
        QCOMPARE(hasher.verifyCalls(), before + 1);
    }

    void aTokenWhosePayloadWasEditedIsRefused()
    {
        const QString token = m_server->loginListener();
        QStringList parts = token.split(u'.');
        parts[0] = u"2"_s; // claim to be the demo DJ with the listener's signature

        QCOMPARE(m_server->get("/profile/me", parts.join(u'.')).status, 401);
        QCOMPARE(m_server->get("/profile/me", token).status, 200);
    }

    void anExpiredAccessTokenIsRenewedWithTheRefreshToken()
    {
        const QString access = m_server->loginListener();
        const QString refresh = m_server->lastRefreshToken();
        QCOMPARE(m_server->get("/sessions", access).status, 200);

        m_server->clock().advance(accessLifetime);
        const HttpResult expired = m_server->get("/sessions", access);
        QCOMPARE(expired.status, 401);
        QCOMPARE(expired.error(), u"Token de acceso inválido o caducado."_s);

        const HttpResult renewed = m_server->post("/auth/refresh", {}, refresh);
        QCOMPARE(renewed.status, 200);
        const QString newAccess = renewed.object().value(u"access_token"_s).toString();
        QVERIFY(newAccess != access);
        QCOMPARE(m_server->get("/sessions", newAccess).status, 200);
    }

    void refreshRefusesBadTokens_data()
    {
        QTest::addColumn<QString>("bearer");
        QTest::newRow("none") << QString();
        QTest::newRow("unknown") << u"no-es-un-refresh-token"_s;
        QTest::newRow("an access token") << u"access"_s;
    }

    void refreshRefusesBadTokens()
    {
        QFETCH(QString, bearer);
        const QString access = m_server->loginListener();

        const HttpResult result = m_server->post("/auth/refresh", {}, bearer == u"access"_s ? access : bearer);

        QCOMPARE(result.status, 401);
        QCOMPARE(result.error(), u"El refresh token no es válido o ha caducado."_s);
    }

    void refreshTokensExpireAfterThirtyDays()
    {
        m_server->loginListener();
        const QString refresh = m_server->lastRefreshToken();

        m_server->clock().advance(std::chrono::days(30));

        QCOMPARE(m_server->post("/auth/refresh", {}, refresh).status, 401);
    }

    void changePasswordAnswers_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("next");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");

        QTest::newRow("right current") << listenerPassword << u"nueva-clave"_s << 200 << QString();
        QTest::newRow("wrong current") << u"equivocada"_s << u"nueva-clave"_s << 401 << u"La contraseña actual no es correcta."_s;
        QTest::newRow("new too short") << listenerPassword << u"corta"_s << 400
                                       << u"La contraseña debe tener al menos 6 caracteres."_s;
    }

    void changePasswordAnswers()
    {
        QFETCH(QString, current);
        QFETCH(QString, next);
        QFETCH(int, status);
        QFETCH(QString, error);
        const QString token = m_server->loginListener();

        const HttpResult result = m_server->put("/auth/change-password",
                                                {{u"current_password"_s, current}, {u"new_password"_s, next}}, token);

        QCOMPARE(result.status, status);
        QCOMPARE(result.error(), error);
        const QString workingPassword = status == 200 ? next : listenerPassword;
        const HttpResult login = m_server->post("/auth/login",
                                                {{u"email"_s, u"oyente@sonovela.test"_s}, {u"password"_s, workingPassword}});
        QCOMPARE(login.status, 200);
    }

    void changingThePasswordEndsTheOtherSignInsOnly()
    {
        const QString otherAccess = m_server->loginListener();
        const QString otherRefresh = m_server->lastRefreshToken();
        const QString access = m_server->loginListener();
        const QString refresh = m_server->lastRefreshToken();
        const QString elsewhereAccess = m_server->loginDj();

        const HttpResult changed = m_server->put(
            "/auth/change-password", {{u"current_password"_s, listenerPassword}, {u"new_password"_s, u"nueva-clave"_s}}, access);
        QCOMPARE(changed.status, 200);

        QCOMPARE(m_server->get("/profile/me", access).status, 200);
        const HttpResult renewed = m_server->post("/auth/refresh", {}, refresh);
        QCOMPARE(renewed.status, 200);
        QCOMPARE(m_server->get("/profile/me", renewed.object().value(u"access_token"_s).toString()).status, 200);

        const HttpResult ended = m_server->get("/profile/me", otherAccess);
        QCOMPARE(ended.status, 401);
        QCOMPARE(ended.error(), u"Token de acceso inválido o caducado."_s);
        QCOMPARE(m_server->post("/auth/refresh", {}, otherRefresh).status, 401);
        // Another user's sign-in is not touched.
        QCOMPARE(m_server->get("/profile/me", elsewhereAccess).status, 200);
    }

    void aRefusedPasswordChangeEndsNoSignIn()
    {
        const QString otherAccess = m_server->loginListener();
        const QString access = m_server->loginListener();

        const HttpResult refused = m_server->put(
            "/auth/change-password", {{u"current_password"_s, u"equivocada"_s}, {u"new_password"_s, u"nueva-clave"_s}}, access);
        QCOMPARE(refused.status, 401);
        QCOMPARE(m_server->get("/profile/me", otherAccess).status, 200);
    }

    void aRenewedTokenBelongsToTheSameSignIn()
    {
        const QString first = m_server->loginListener();
        const QString firstRefresh = m_server->lastRefreshToken();
        const QString renewed = m_server->post("/auth/refresh", {}, firstRefresh).object().value(u"access_token"_s).toString();
        const QString second = m_server->loginListener();

        QCOMPARE(m_server
                     ->put("/auth/change-password",
                           {{u"current_password"_s, listenerPassword}, {u"new_password"_s, u"nueva-clave"_s}}, second)
                     .status,
                 200);
        QCOMPARE(m_server->get("/profile/me", first).status, 401);
        QCOMPARE(m_server->get("/profile/me", renewed).status, 401);
        QCOMPARE(m_server->get("/profile/me", second).status, 200);
    }
};

QTEST_GUILESS_MAIN(TestServerAuth)
#include "test_server_auth.moc"
