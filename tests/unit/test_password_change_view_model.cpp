#include "core/core_providers.h"
#include "features/profile/password_change_view_model.h"
#include "service_test_support.h"
#include "services/api_service.h"
#include "services/secure_store.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace sonovela;
using namespace sonovela::testing;

namespace {

const QString changePath = u"/auth/change-password"_s;

} // namespace

class TestPasswordChangeViewModel : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<PasswordChangeViewModel> section;
    std::unique_ptr<QSignalSpy> messages;

    void fill(const QString &current, const QString &fresh, const QString &confirmation)
    {
        section->setCurrentPassword(current);
        section->setNewPassword(fresh);
        section->setConfirmPassword(confirmation);
    }

    // Whether the section sent nothing: the next request through the same client is the first.
    bool sentNothing()
    {
        env->server.answer("GET", u"/sentinel"_s, 200, "{}");
        await(env->container.read(apiServiceProvider).get(u"/sentinel"_s));
        return env->server.requestsTo("PUT", changePath).isEmpty();
    }

    QString message(int index) const { return messages->at(index).at(0).toString(); }
    Messenger::Kind kind(int index) const { return messages->at(index).at(1).value<Messenger::Kind>(); }

private Q_SLOTS:
    void init()
    {
        env = std::make_unique<TestEnvironment>();
        QVERIFY(env->startSignedIn());
        messages = std::make_unique<QSignalSpy>(&env->container.read(messengerProvider), &Messenger::messageRequested);
        section = std::make_unique<PasswordChangeViewModel>();
        section->attach(env->container);
    }

    void cleanup()
    {
        section.reset();
        messages.reset();
        env.reset();
    }

    void validationOnlyWhenSent_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("fresh");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QStringList>("errors");
        QTest::newRow("empty current") << QString() << u"abcdef"_s << u"abcdef"_s
                                       << QStringList{u"Por favor, introduce tu contraseña actual."_s, {}, {}};
        QTest::newRow("empty new") << u"vieja"_s << QString() << QString()
                                   << QStringList{{}, u"Por favor, introduce una nueva contraseña."_s, {}};
        QTest::newRow("five characters") << u"vieja"_s << u"abcde"_s << u"abcde"_s
                                         << QStringList{{}, u"Debe tener al menos 6 caracteres."_s, {}};
        QTest::newRow("mismatch") << u"vieja"_s << u"abcdef"_s << u"abcdeg"_s
                                  << QStringList{{}, {}, u"Las contraseñas no coinciden."_s};
        QTest::newRow("all wrong") << QString() << u"abc"_s << QString()
                                   << QStringList{u"Por favor, introduce tu contraseña actual."_s,
                                                  u"Debe tener al menos 6 caracteres."_s, u"Las contraseñas no coinciden."_s};
    }

    void validationOnlyWhenSent()
    {
        QFETCH(QString, current);
        QFETCH(QString, fresh);
        QFETCH(QString, confirmation);
        QFETCH(QStringList, errors);
        fill(current, fresh, confirmation);
        QVERIFY(section->currentPasswordError().isEmpty());
        section->submit();
        QCOMPARE((QStringList{section->currentPasswordError(), section->newPasswordError(), section->confirmPasswordError()}),
                 errors);
        QVERIFY(!section->isChanging());
        QVERIFY(sentNothing());
    }

    void sixCharactersIncludingSpacesAreSentAndTheFormEmpties_data()
    {
        QTest::addColumn<QString>("fresh");
        QTest::newRow("six letters") << u"abcdef"_s;
        QTest::newRow("six spaces") << u"      "_s;
    }

    void sixCharactersIncludingSpacesAreSentAndTheFormEmpties()
    {
        QFETCH(QString, fresh);
        env->server.answer("PUT", changePath, 200, R"({"message":"Contraseña actualizada."})");
        QSignalSpy focusReleases(section.get(), &PasswordChangeViewModel::focusReleaseRequested);
        fill(u" vieja "_s, fresh, fresh);
        section->submit();
        QVERIFY(section->isChanging());
        QVERIFY(!section->canSubmit());
        QCOMPARE(focusReleases.size(), 1);
        QTRY_VERIFY(!section->isChanging());

        const auto requests = env->server.requestsTo("PUT", changePath);
        QCOMPARE(requests.size(), 1);
        QJsonObject expected{{u"current_password"_s, u" vieja "_s}, {u"new_password"_s, fresh}};
        QCOMPARE(jsonBody(requests[0]), QJsonValue(expected));
        QCOMPARE(messages->size(), 1);
        QCOMPARE(message(0), u"¡Contraseña cambiada con éxito!"_s);
        QCOMPARE(kind(0), Messenger::Kind::Success);
        QVERIFY(section->currentPassword().isEmpty());
        QVERIFY(section->newPassword().isEmpty());
        QVERIFY(section->confirmPassword().isEmpty());
        QVERIFY(section->currentPasswordError().isEmpty());
        QVERIFY(section->newPasswordError().isEmpty());
        QVERIFY(section->confirmPasswordError().isEmpty());
        QVERIFY(section->canSubmit());
        // The user stays signed in with the same tokens.
        QCOMPARE(env->container.read(authStateProvider).state(), AuthStatus::authenticated);
        QCOMPARE(env->store->value(QString::fromLatin1(tokenKeys::accessToken)), u"access-token-1"_s);
    }

    void aRefusalShowsTheServersMessageAndKeepsTheFields()
    {
        env->server.answer("PUT", changePath, 401, R"({"error":"La contraseña actual no es correcta."})");
        fill(u"equivocada"_s, u"abcdef"_s, u"abcdef"_s);
        section->submit();
        QTRY_VERIFY(!section->isChanging());
        QCOMPARE(messages->size(), 1);
        QCOMPARE(message(0), u"Error: La contraseña actual no es correcta."_s);
        QCOMPARE(kind(0), Messenger::Kind::Failure);
        QCOMPARE(section->currentPassword(), u"equivocada"_s);
        QCOMPARE(section->newPassword(), u"abcdef"_s);
    }

    void anUnreachableServerIsToldToo()
    {
        env->server.answer("PUT", changePath, 500, R"({"msg":"Mantenimiento"})");
        fill(u"vieja"_s, u"abcdef"_s, u"abcdef"_s);
        section->submit();
        QTRY_COMPARE(messages->size(), 1);
        QCOMPARE(message(0), u"Error: Mantenimiento"_s);
    }

    void waitsWhileTheProfileSaves()
    {
        section->setProfileSaving(true);
        QVERIFY(!section->canSubmit());
        fill(QString(), QString(), QString());
        section->submit();
        QVERIFY(section->currentPasswordError().isEmpty());
        QVERIFY(sentNothing());
        section->setProfileSaving(false);
        QVERIFY(section->canSubmit());
    }

    void theOutcomeIsToldEvenAfterTheScreenIsGone()
    {
        env->server.enqueue("PUT", changePath, {.status = 200, .body = "{}", .held = true});
        fill(u"vieja"_s, u"abcdef"_s, u"abcdef"_s);
        section->submit();
        QTRY_COMPARE(env->server.requestsTo("PUT", changePath).size(), 1);
        section.reset();
        env->server.release();
        QTRY_COMPARE(messages->size(), 1);
        QCOMPARE(message(0), u"¡Contraseña cambiada con éxito!"_s);
    }
};

QTEST_MAIN(TestPasswordChangeViewModel)
#include "test_password_change_view_model.moc"
