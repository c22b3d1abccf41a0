#include "core/core_providers.h"
#include "features/auth/register_view_model.h"
#include "services/api_service.h"
#include "test_environment.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace sonovela;
using namespace sonovela::testing;

namespace {

const QByteArray created = R"({"user":{"id":7,"username":"ana"},"message":"Usuario registrado."})";

struct Form {
    QString username = u"ana"_s;
    QString email = u"ana@example.com"_s;
    QString password = u"secreto"_s;
    QString confirmation = u"secreto"_s;
};

} // namespace

class TestRegisterViewModel : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<RegisterViewModel> viewModel;
    std::unique_ptr<QSignalSpy> messages;
    std::unique_ptr<QSignalSpy> pops;

    void fill(const Form &form)
    {
        viewModel->setProperty("username", form.username);
        viewModel->setProperty("email", form.email);
        viewModel->setProperty("password", form.password);
        viewModel->setProperty("confirmation", form.confirmation);
    }

    QJsonObject sentBody() const
    {
        const auto requests = env->server.requestsTo("POST", u"/auth/register"_s);
        return requests.size() == 1 ? QJsonDocument::fromJson(requests[0].body).object() : QJsonObject();
    }

private Q_SLOTS:
    void init()
    {
        env = std::make_unique<TestEnvironment>();
        viewModel = std::make_unique<RegisterViewModel>();
        viewModel->attach(env->container);
        messages = std::make_unique<QSignalSpy>(&env->container.read(messengerProvider), &Messenger::messageRequested);
        pops = std::make_unique<QSignalSpy>(&env->container.read(navigatorProvider), &Navigator::popRequested);
    }

    void cleanup()
    {
        messages.reset();
        pops.reset();
        viewModel.reset();
        env.reset();
    }

    void firstFailingRuleGivesEachFieldsMessage_data()
    {
        QTest::addColumn<QStringList>("form");   // user name, email, password, confirmation
        QTest::addColumn<QStringList>("errors"); // in the same order
        const QString ok;
        QTest::newRow("all empty") << QStringList{ok, ok, ok, ok}
                                   << QStringList{u"Introduce un nombre de usuario"_s, u"Introduce tu email"_s,
                                                  u"Introduce una contraseña"_s, u"Confirma tu contraseña"_s};
        QTest::newRow("user name blanks") << QStringList{u"   "_s, u"ana@example.com"_s, u"secreto"_s, u"secreto"_s}
                                          << QStringList{u"Introduce un nombre de usuario"_s, ok, ok, ok};
        QTest::newRow("user name short after trimming")
            << QStringList{u" ab "_s, u"ana@example.com"_s, u"secreto"_s, u"secreto"_s}
            << QStringList{u"Mínimo 3 caracteres"_s, ok, ok, ok};
        QTest::newRow("email without @") << QStringList{u"ana"_s, u"ana.example.com"_s, u"secreto"_s, u"secreto"_s}
                                         << QStringList{ok, u"Email no válido"_s, ok, ok};
        QTest::newRow("email without dot") << QStringList{u"ana"_s, u"ana@example"_s, u"secreto"_s, u"secreto"_s}
                                           << QStringList{ok, u"Email no válido"_s, ok, ok};
        QTest::newRow("password blanks") << QStringList{u"ana"_s, u"ana@example.com"_s, u"   "_s, u"   "_s}
                                         << QStringList{ok, ok, u"Introduce una contraseña"_s, ok};
        QTest::newRow("password of five") << QStringList{u"ana"_s, u"ana@example.com"_s, u"12345"_s, u"12345"_s}
                                          << QStringList{ok, ok, u"Mínimo 6 caracteres"_s, ok};
        QTest::newRow("confirmation differing only by blanks")
            << QStringList{u"ana"_s, u"ana@example.com"_s, u" 123456 "_s, u"123456"_s} << QStringList{ok, ok, ok, ok};
        QTest::newRow("confirmation of blanks is not empty") << QStringList{u"ana"_s, u"ana@example.com"_s, u"secreto"_s, u"  "_s}
                                                             << QStringList{ok, ok, ok, u"Las contraseñas no coinciden"_s};
        QTest::newRow("confirmation differs") << QStringList{u"ana"_s, u"ana@example.com"_s, u"secreto"_s, u"secreta"_s}
                                              << QStringList{ok, ok, ok, u"Las contraseñas no coinciden"_s};
    }

    void firstFailingRuleGivesEachFieldsMessage()
    {
        QFETCH(QStringList, form);
        QFETCH(QStringList, errors);
        env->server.answer("POST", u"/auth/register"_s, 201, created);
        fill({form[0], form[1], form[2], form[3]});
        viewModel->submit();
        QCOMPARE(viewModel->usernameError(), errors[0]);
        QCOMPARE(viewModel->emailError(), errors[1]);
        QCOMPARE(viewModel->passwordError(), errors[2]);
        QCOMPARE(viewModel->confirmationError(), errors[3]);
        const bool valid = std::all_of(errors.begin(), errors.end(), [](const QString &e) { return e.isEmpty(); });
        QCOMPARE(viewModel->busy(), valid);
        if (valid)
            QTRY_VERIFY(!viewModel->busy());
        QCOMPARE(env->server.requestsTo("POST", u"/auth/register"_s).size(), valid ? 1 : 0);
    }

    void successSendsTrimmedValuesShowsGreenSnackBarAndPops()
    {
        env->server.answer("POST", u"/auth/register"_s, 201, created);
        fill({u" ana "_s, u" ana@example.com "_s, u" secreto "_s, u"secreto"_s});
        viewModel->setProperty("isDj", true);
        viewModel->submit();
        QVERIFY(viewModel->busy());
        QTRY_COMPARE(pops->count(), 1);
        QVERIFY(!viewModel->busy());

        QCOMPARE(sentBody(), QJsonObject({{u"username"_s, u"ana"_s},
                                          {u"email"_s, u"ana@example.com"_s},
                                          {u"password"_s, u"secreto"_s},
                                          {u"is_dj"_s, true}}));
        QCOMPARE(messages->count(), 1);
        QCOMPARE(messages->at(0)[0].toString(), u"Usuario registrado."_s);
        QCOMPARE(messages->at(0)[1].value<Messenger::Kind>(), Messenger::Kind::Success);
        QCOMPARE(messages->at(0)[2].toInt(), 3000);
    }

    void failureShowsRedSnackBarAndKeepsTheInputs()
    {
        env->server.answer("POST", u"/auth/register"_s, 409, R"({"error":"El email ya está registrado."})");
        fill({});
        viewModel->submit();
        QTRY_COMPARE(messages->count(), 1);
        QCOMPARE(messages->at(0)[0].toString(), u"El email ya está registrado."_s);
        QCOMPARE(messages->at(0)[1].value<Messenger::Kind>(), Messenger::Kind::Failure);
        QCOMPARE(messages->at(0)[2].toInt(), Messenger::defaultDurationMs);
        QCOMPARE(pops->count(), 0);
        QVERIFY(!viewModel->busy());
        const Form kept;
        QCOMPARE(viewModel->property("username").toString(), kept.username);
        QCOMPARE(viewModel->property("email").toString(), kept.email);
        QCOMPARE(viewModel->property("password").toString(), kept.password);
        QCOMPARE(viewModel->property("confirmation").toString(), kept.confirmation);
    }

    void secondSubmitAndTheLoginLinkDoNothingWhileLoading()
    {
        env->server.enqueue("POST", u"/auth/register"_s, {.status = 201, .body = created, .held = true});
        fill({});
        viewModel->submit();
        QTRY_COMPARE(env->server.requestsTo("POST", u"/auth/register"_s).size(), 1);
        viewModel->submit();
        viewModel->close();
        QCOMPARE(pops->count(), 0);

        env->server.release();
        QTRY_COMPARE(pops->count(), 1);
        QCOMPARE(env->server.requestsTo("POST", u"/auth/register"_s).size(), 1);
    }

    void screenClosedDuringTheRequestShowsNothing()
    {
        env->server.enqueue("POST", u"/auth/register"_s, {.status = 201, .body = created, .held = true});
        env->server.answer("GET", u"/ping"_s, 200, "{}");
        fill({});
        viewModel->submit();
        QTRY_COMPARE(env->server.requestsTo("POST", u"/auth/register"_s).size(), 1);
        viewModel.reset();
        env->server.release();
        // The registration answer is on the wire before this request leaves, so it is handled first.
        await(env->container.read(apiServiceProvider).get(u"/ping"_s));
        QCOMPARE(messages->count(), 0);
        QCOMPARE(pops->count(), 0);
    }
};

QTEST_GUILESS_MAIN(TestRegisterViewModel)
#include "test_register_view_model.moc"
