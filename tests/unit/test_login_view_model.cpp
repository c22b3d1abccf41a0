#include "core/core_providers.h"
#include "features/auth/login_view_model.h"
#include "services/auth_notifier.h"
#include "test_environment.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace sonovela;
using namespace sonovela::testing;

namespace {

const QByteArray tokens = R"({"access_token":"access-token-new","refresh_token":"refresh-token-new"})";

QJsonObject bodyOf(const FakeHttpServer::Request &request)
{
    return QJsonDocument::fromJson(request.body).object();
}

} // namespace

class TestLoginViewModel : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<LoginViewModel> viewModel;

    AuthNotifier &auth() { return env->container.read(authStateProvider); }

    void fill(const QString &email, const QString &password)
    {
        viewModel->setEmail(email);
        viewModel->setPassword(password);
    }

private Q_SLOTS:
    void init()
    {
        env = std::make_unique<TestEnvironment>();
        viewModel = std::make_unique<LoginViewModel>();
        viewModel->attach(env->container);
        QTRY_COMPARE(auth().state(), AuthStatus::unauthenticated);
    }

    void cleanup()
    {
        viewModel.reset();
        env.reset();
    }

    void invalidFormShowsMessagesAndSendsNothing_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("emailError");
        QTest::addColumn<QString>("passwordError");
        const QString badEmail = u"Por favor, introduce un email válido"_s;
        const QString noPassword = u"Por favor, introduce tu contraseña"_s;
        QTest::newRow("both empty") << QString() << QString() << badEmail << noPassword;
        QTest::newRow("email without @") << u"ana.example.com"_s << u"secreto"_s << badEmail << QString();
        QTest::newRow("email only blanks") << u"   "_s << u"secreto"_s << badEmail << QString();
        QTest::newRow("password only blanks") << u"ana@example.com"_s << u"  \t "_s << QString() << noPassword;
    }

    void invalidFormShowsMessagesAndSendsNothing()
    {
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(QString, emailError);
        QFETCH(QString, passwordError);
        fill(email, password);
        viewModel->submit();
        QCOMPARE(viewModel->emailError(), emailError);
        QCOMPARE(viewModel->passwordError(), passwordError);
        QVERIFY(!viewModel->busy());
        QVERIFY(env->requestsEnded());
        QVERIFY(env->server.requests().isEmpty());
    }

    void validSubmitSendsTrimmedValuesAndSignsIn()
    {
        env->server.answer("POST", u"/auth/login"_s, 200, tokens);
        fill(u"  ana@example.com \t"_s, u"  secreto  "_s);
        viewModel->submit();
        QVERIFY(viewModel->busy());
        QTRY_COMPARE(auth().state(), AuthStatus::authenticated);
        QTRY_VERIFY(!viewModel->busy());

        const auto requests = env->server.requestsTo("POST", u"/auth/login"_s);
        QCOMPARE(requests.size(), 1);
        QCOMPARE(bodyOf(requests[0]).value(u"email"_s).toString(), u"ana@example.com"_s);
        QCOMPARE(bodyOf(requests[0]).value(u"password"_s).toString(), u"secreto"_s);
        QVERIFY(viewModel->emailError().isEmpty());
        QVERIFY(viewModel->errorText().isEmpty());
    }

    void refusedLoginShowsTheMessageWithoutExceptionPrefix_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("wrong password") << 401 << u"Usuario o contraseña incorrectos."_s;
        QTest::newRow("too many attempts") << 429 << u"Demasiados intentos de inicio de sesión. Inténtalo de nuevo más tarde."_s;
    }

    void refusedLoginShowsTheMessageWithoutExceptionPrefix()
    {
        QFETCH(int, status);
        QFETCH(QString, message);
        const QByteArray body = QJsonDocument(QJsonObject{{u"error"_s, message}}).toJson(QJsonDocument::Compact);
        env->server.answer("POST", u"/auth/login"_s, status, body);
        fill(u"ana@example.com"_s, u"mala"_s);
        viewModel->submit();
        QTRY_VERIFY(!viewModel->busy());
        QCOMPARE(viewModel->errorText(), message);
        QCOMPARE(auth().state(), AuthStatus::unauthenticated);
        QCOMPARE(viewModel->email(), u"ana@example.com"_s);
        QCOMPARE(viewModel->password(), u"mala"_s);
    }

    void typingInEitherFieldClearsTheErrorText_data()
    {
        QTest::addColumn<bool>("inEmail");
        QTest::newRow("email") << true;
        QTest::newRow("password") << false;
    }

    void typingInEitherFieldClearsTheErrorText()
    {
        QFETCH(bool, inEmail);
        env->server.answer("POST", u"/auth/login"_s, 401, R"({"error":"Usuario o contraseña incorrectos."})");
        fill(u"ana@example.com"_s, u"mala"_s);
        viewModel->submit();
        QTRY_VERIFY(!viewModel->errorText().isEmpty());
        QSignalSpy cleared(viewModel.get(), &LoginViewModel::errorTextChanged);
        if (inEmail)
            viewModel->setEmail(u"ana@example.co"_s);
        else
            viewModel->setPassword(u"mal"_s);
        QCOMPARE(cleared.count(), 1);
        QVERIFY(viewModel->errorText().isEmpty());
    }

    void secondSubmitAndTheRegistrationLinkDoNothingWhileLoading()
    {
        env->server.enqueue("POST", u"/auth/login"_s, {.status = 200, .body = tokens, .held = true});
        QSignalSpy pushes(&env->container.read(navigatorProvider), &Navigator::pushRequested);
        fill(u"ana@example.com"_s, u"secreto"_s);
        viewModel->submit();
        QTRY_COMPARE(env->server.requestsTo("POST", u"/auth/login"_s).size(), 1);

        viewModel->submit();
        viewModel->openRegistration();
        QCOMPARE(pushes.count(), 0);

        env->server.release();
        QTRY_COMPARE(auth().state(), AuthStatus::authenticated);
        QCOMPARE(env->server.requestsTo("POST", u"/auth/login"_s).size(), 1);
    }

    void registrationLinkPushesTheRegistrationScreen()
    {
        QSignalSpy pushes(&env->container.read(navigatorProvider), &Navigator::pushRequested);
        viewModel->openRegistration();
        QCOMPARE(pushes.count(), 1);
        QCOMPARE(pushes[0][0].toString(), u"RegisterScreen"_s);
    }
};

QTEST_GUILESS_MAIN(TestLoginViewModel)
#include "test_login_view_model.moc"
