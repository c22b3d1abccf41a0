#include "collective_fixtures.h"
#include "core/core_providers.h"
#include "features/collectives/create_collective_view_model.h"
#include "features/collectives/edit_collective_view_model.h"
#include "picture_samples.h"
#include "service_test_support.h"
#include "services/collective_queries.h"
#include "services/post_action_message.h"
#include "services/profile_queries.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace sonovela;
using namespace sonovela::testing;

namespace {

const QString collectivePath = u"/collectives/3"_s;

QVariantMap losGraves()
{
    return {{u"id"_s, 3}, {u"name"_s, u"Los Graves"_s}, {u"bio"_s, u"Bajos"_s}, {u"imageUrl"_s, QString()}};
}

} // namespace

// The create and edit forms of a collective: what they send, what they refuse, where they go.
class TestCollectiveFormViewModels : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<QSignalSpy> messages;
    std::unique_ptr<QSignalSpy> pops;
    std::unique_ptr<QSignalSpy> popsToFirst;

    Messenger &messenger() { return env->container.read(messengerProvider); }
    PostActionMessage &postActionMessage() { return env->container.read(postActionMessageProvider); }

    std::unique_ptr<EditCollectiveViewModel> openEdit()
    {
        auto edit = std::make_unique<EditCollectiveViewModel>();
        edit->setCollective(losGraves());
        edit->attach(env->container);
        return edit;
    }

    // Watches the profile and the collectives, as the screens beneath do; returns their fetch counts.
    std::pair<qsizetype, qsizetype> fetchCounts() const
    {
        return {env->server.requestsTo("GET", u"/profile/me"_s).size(), env->server.requestsTo("GET", u"/collectives/"_s).size()};
    }

private Q_SLOTS:
    void init()
    {
        env = std::make_unique<TestEnvironment>();
        QVERIFY(env->startSignedIn(userJson(1, u"ana"_s)));
        env->server.answer("GET", u"/collectives/"_s, 200, "[]");
        messages = std::make_unique<QSignalSpy>(&messenger(), &Messenger::messageRequested);
        const Navigator &navigator = env->container.read(navigatorProvider);
        pops = std::make_unique<QSignalSpy>(&navigator, &Navigator::popRequested);
        popsToFirst = std::make_unique<QSignalSpy>(&navigator, &Navigator::popToFirstRequested);
    }

    void cleanup()
    {
        messages.reset();
        pops.reset();
        popsToFirst.reset();
        env.reset();
    }

    void creationRefusesBlankFields_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("nameError");
        QTest::addColumn<QString>("keyError");

        QTest::newRow("both blank") << u"   "_s << u"  "_s << u"El nombre es obligatorio."_s << u"La clave es obligatoria."_s;
        QTest::newRow("empty key") << u"Los Graves"_s << QString() << QString() << u"La clave es obligatoria."_s;
        QTest::newRow("empty name") << QString() << u"k"_s << u"El nombre es obligatorio."_s << QString();
    }

    void creationRefusesBlankFields()
    {
        QFETCH(QString, name);
        QFETCH(QString, key);
        QFETCH(QString, nameError);
        QFETCH(QString, keyError);
        CreateCollectiveViewModel create;
        create.attach(env->container);
        create.setName(name);
        create.setPassword(key);

        create.submitForm();
        sendSentinel(*env);

        QCOMPARE(create.nameError(), nameError);
        QCOMPARE(create.passwordError(), keyError);
        QVERIFY(env->server.requestsTo("POST", u"/collectives/"_s).isEmpty());
        QVERIFY(!create.busy());
    }

    void creationSendsTrimmedFieldsThenGoesBackToTheTabs_data()
    {
        QTest::addColumn<QString>("bio");
        QTest::addColumn<QString>("sentBio");

        QTest::newRow("description") << u"  Bajos profundos \n"_s << u"Bajos profundos"_s;
        QTest::newRow("no description") << QString() << QString();
    }

    void creationSendsTrimmedFieldsThenGoesBackToTheTabs()
    {
        QFETCH(QString, bio);
        QFETCH(QString, sentBio);
        env->server.enqueue("POST", u"/collectives/"_s,
                            {.status = 201, .body = collectiveJson(8, u"Los Graves"_s, 1), .held = true});
        auto profile = env->container.subscribe(userProfileProvider);
        auto collectives = env->container.subscribe(allCollectivesProvider);
        QTRY_VERIFY(!profile.value().isLoading() && !collectives.value().isLoading());
        const auto before = fetchCounts();
        CreateCollectiveViewModel create;
        create.attach(env->container);
        create.setName(u"  Los Graves "_s);
        create.setBio(bio);
        create.setPassword(u" clave graves "_s);

        create.submitForm();
        QVERIFY(create.busy());
        QTRY_COMPARE(env->server.requestsTo("POST", u"/collectives/"_s).size(), 1);
        const QJsonObject sent{{u"name"_s, u"Los Graves"_s}, {u"bio"_s, sentBio}, {u"password"_s, u"clave graves"_s}};
        QCOMPARE(jsonBody(env->server.requestsTo("POST", u"/collectives/"_s).first()), QJsonValue(sent));
        env->server.release();

        QTRY_VERIFY(!create.busy());
        QCOMPARE(messages->size(), 1);
        QCOMPARE(messages->first().at(0).toString(), u"¡Colectivo creado con éxito! Ya eres miembro."_s);
        QCOMPARE(messages->first().at(1).value<Messenger::Kind>(), Messenger::Kind::Success);
        QCOMPARE(messages->first().at(2).toInt(), 4000);
        QCOMPARE(popsToFirst->size(), 1);
        QTRY_VERIFY(fetchCounts().first == before.first + 1 && fetchCounts().second == before.second + 1);
    }

    void creationFailureShowsTheMessageAndStays()
    {
        env->server.answer("POST", u"/collectives/"_s, 409, R"({"error":"Ya existe un colectivo con ese nombre."})");
        CreateCollectiveViewModel create;
        create.attach(env->container);
        create.setName(u"Los Graves"_s);
        create.setPassword(u"k"_s);

        create.submitForm();

        QTRY_VERIFY(!create.busy());
        QCOMPARE(messages->size(), 1);
        QCOMPARE(messages->first().at(0).toString(), u"Error: Ya existe un colectivo con ese nombre."_s);
        QCOMPARE(messages->first().at(1).value<Messenger::Kind>(), Messenger::Kind::Failure);
        QCOMPARE(popsToFirst->size() + pops->size(), 0);
        QCOMPARE(create.name(), u"Los Graves"_s);
    }

    void editStartsFromTheCollective()
    {
        auto edit = openEdit();
        QCOMPARE(edit->name(), u"Los Graves"_s);
        QCOMPARE(edit->bio(), u"Bajos"_s);
        QCOMPARE(edit->newPassword(), QString());
        QCOMPARE(edit->deletionPrompt(), u"Para confirmar, escribe: \"Los Graves\""_s);
    }

    void savingSendsNameAndBioAlwaysAndTheKeyOnlyWhenTyped_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("bio");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("sent");

        QTest::newRow("no change") << QString() << QString() << QString() << QByteArray(R"({"name":"Los Graves","bio":"Bajos"})");
        QTest::newRow("trimmed name and bio")
            << u" Graves II "_s << u" Más bajos "_s << QString() << QByteArray(R"({"name":"Graves II","bio":"Más bajos"})");
        QTest::newRow("key as typed") << QString() << QString() << u" nueva "_s
                                      << QByteArray(R"({"name":"Los Graves","bio":"Bajos","password":" nueva "})");
        QTest::newRow("key of spaces") << QString() << QString() << u"   "_s
                                       << QByteArray(R"({"name":"Los Graves","bio":"Bajos","password":"   "})");
    }

    void savingSendsNameAndBioAlwaysAndTheKeyOnlyWhenTyped()
    {
        QFETCH(QString, name);
        QFETCH(QString, bio);
        QFETCH(QString, key);
        QFETCH(QByteArray, sent);
        env->server.answer("PUT", collectivePath, 200, R"({"collective":)" + collectiveJson(3, u"Los Graves"_s, 1) + '}');
        auto profile = env->container.subscribe(userProfileProvider);
        auto collectives = env->container.subscribe(allCollectivesProvider);
        auto members = env->container.subscribe(collectiveMembersProvider, qint64(3));
        QTRY_VERIFY(!profile.value().isLoading() && !collectives.value().isLoading() && !members.value().isLoading());
        const auto before = fetchCounts();
        const qsizetype memberFetches = env->server.requestsTo("GET", collectivePath + u"/members"_s).size();
        QSignalSpy left(&postActionMessage(), &StateNotifierBase::stateChanged);
        auto edit = openEdit();
        if (!name.isNull())
            edit->setName(name);
        if (!bio.isNull())
            edit->setBio(bio);
        edit->setNewPassword(key);

        edit->submitForm();

        QTRY_VERIFY(!edit->busy());
        const QList<FakeHttpServer::Request> puts = env->server.requestsTo("PUT", collectivePath);
        QCOMPARE(puts.size(), 1);
        QCOMPARE(jsonBody(puts.first()), jsonValue(sent));
        QCOMPARE(left.size(), 1);
        QCOMPARE(postActionMessage().state(), std::optional(u"Colectivo actualizado con éxito."_s));
        QCOMPARE(pops->size(), 1);
        QCOMPARE(messages->size(), 0);
        QTRY_VERIFY(fetchCounts().first == before.first + 1 && fetchCounts().second == before.second + 1);
        QTRY_COMPARE(env->server.requestsTo("GET", collectivePath + u"/members"_s).size(), memberFetches + 1);
    }

    void savingUploadsThePictureFirstThenTheData_data()
    {
        QTest::addColumn<int>("pictureStatus");
        QTest::addColumn<int>("updateStatus");
        QTest::addColumn<int>("updates");
        QTest::addColumn<QString>("failure");

        QTest::newRow("both succeed") << 200 << 200 << 1 << QString();
        QTest::newRow("update fails after the picture")
            << 200 << 409 << 1 << u"Error al actualizar: Ya existe un colectivo con ese nombre."_s;
        QTest::newRow("picture fails: no update")
            << 413 << 200 << 0 << u"Error al actualizar: La imagen no puede superar los 5 MB."_s;
    }

    void savingUploadsThePictureFirstThenTheData()
    {
        QFETCH(int, pictureStatus);
        QFETCH(int, updateStatus);
        QFETCH(int, updates);
        QFETCH(QString, failure);
        QTemporaryDir folder;
        const QString path = folder.filePath(u"foto.png"_s);
        QVERIFY(writePicture(halvesPicture(1200, 600), path, "png"));
        PicturePicker picker;
        picker.attach(env->container);
        picker.chooseFile(QUrl::fromLocalFile(path));
        QTRY_VERIFY_WITH_TIMEOUT(picker.hasPicture(), 30000);
        env->server.answer("POST", collectivePath + u"/picture"_s, pictureStatus,
                           pictureStatus == 200 ? QByteArray("{\"imageUrl\":\"https://img.test/c3.jpg\"}")
                                                : QByteArray(R"({"error":"La imagen no puede superar los 5 MB."})"));
        env->server.answer("PUT", collectivePath, updateStatus,
                           updateStatus == 200 ? R"({"collective":)" + collectiveJson(3, u"Los Graves"_s, 1) + '}'
                                               : QByteArray(R"({"error":"Ya existe un colectivo con ese nombre."})"));
        auto edit = openEdit();
        edit->setPicker(&picker);

        edit->submitForm();
        QTRY_VERIFY(!edit->busy());

        QList<QByteArray> sequence;
        for (const FakeHttpServer::Request &request : env->server.requests()) {
            if (request.path.startsWith(collectivePath))
                sequence << request.method + ' ' + request.path.toUtf8();
        }
        QList<QByteArray> expected{"POST /collectives/3/picture"};
        if (updates)
            expected << "PUT /collectives/3";
        QCOMPARE(sequence, expected);
        const FakeHttpServer::Request upload = env->server.requestsTo("POST", collectivePath + u"/picture"_s).first();
        QCOMPARE(upload.files.size(), 1);
        QCOMPARE(upload.files.first().name, u"collective_picture"_s);
        QVERIFY(upload.files.first().content.startsWith("\xFF\xD8")); // prepared as JPEG
        if (failure.isEmpty()) {
            QCOMPARE(pops->size(), 1);
            QCOMPARE(messages->size(), 0);
        } else {
            // The screen stays, with its picture still chosen, for another try.
            QCOMPARE(pops->size(), 0);
            QCOMPARE(messages->size(), 1);
            QCOMPARE(messages->first().at(0).toString(), failure);
            QVERIFY(picker.hasPicture());
        }
    }

    void savingRefusesABlankName()
    {
        auto edit = openEdit();
        edit->setName(u"   "_s);

        edit->submitForm();
        sendSentinel(*env);

        QCOMPARE(edit->nameError(), u"El nombre es obligatorio."_s);
        QVERIFY(env->server.requestsTo("PUT", collectivePath).isEmpty());
    }

    void savingFailureStaysWithoutAMessageForBeneath()
    {
        env->server.answer("PUT", collectivePath, 409, R"({"error":"Ya existe un colectivo con ese nombre."})");
        auto edit = openEdit();
        edit->setName(u"Vinilo Nocturno"_s);

        edit->submitForm();

        QTRY_VERIFY(!edit->busy());
        QCOMPARE(messages->size(), 1);
        QCOMPARE(messages->first().at(0).toString(), u"Error al actualizar: Ya existe un colectivo con ese nombre."_s);
        QCOMPARE(messages->first().at(1).value<Messenger::Kind>(), Messenger::Kind::Failure);
        QCOMPARE(postActionMessage().state(), std::nullopt);
        QCOMPARE(pops->size(), 0);
        QCOMPARE(edit->name(), u"Vinilo Nocturno"_s);
    }

    void whileSavingNothingElseStarts()
    {
        env->server.enqueue("PUT", collectivePath, {.status = 200, .body = R"({"collective":{}})", .held = true});
        auto edit = openEdit();
        QSignalSpy deletionAsked(edit.get(), &EditCollectiveViewModel::deleteConfirmationRequested);
        edit->submitForm();
        QTRY_COMPARE(env->server.requestsTo("PUT", collectivePath).size(), 1);

        edit->submitForm();
        edit->showDeleteConfirmationDialog();
        sendSentinel(*env);

        QCOMPARE(env->server.requestsTo("PUT", collectivePath).size(), 1);
        QCOMPARE(deletionAsked.size(), 0);
        env->server.release();
        QTRY_VERIFY(!edit->busy());
    }

    void deletionNeedsTheExactName_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("other capitals") << u"los graves"_s;
        QTest::newRow("extra space") << u"Los Graves "_s;
        QTest::newRow("inner space") << u"Los  Graves"_s;
        QTest::newRow("empty") << QString();
    }

    void deletionNeedsTheExactName()
    {
        QFETCH(QString, typed);
        auto edit = openEdit();
        QSignalSpy asked(edit.get(), &EditCollectiveViewModel::deleteConfirmationRequested);
        edit->showDeleteConfirmationDialog();
        QCOMPARE(asked.size(), 1);

        QVERIFY(!edit->confirmDeletion(typed));
        sendSentinel(*env);

        QCOMPARE(edit->deletionError(), u"El nombre no coincide."_s);
        QVERIFY(env->server.requestsTo("DELETE", collectivePath).isEmpty());
        QVERIFY(!edit->busy());
        // Opened again, the dialog starts without the error.
        edit->showDeleteConfirmationDialog();
        QCOMPARE(edit->deletionError(), QString());
    }

    void deletionLeavesItsMessageAndGoesBackToTheTabs()
    {
        env->server.answer("DELETE", collectivePath, 200, R"({"message":"Colectivo eliminado."})");
        auto profile = env->container.subscribe(userProfileProvider);
        auto collectives = env->container.subscribe(allCollectivesProvider);
        QTRY_VERIFY(!profile.value().isLoading() && !collectives.value().isLoading());
        const auto before = fetchCounts();
        auto edit = openEdit();

        QVERIFY(edit->confirmDeletion(u"Los Graves"_s));
        QVERIFY(edit->busy());

        QTRY_VERIFY(!edit->busy());
        QCOMPARE(env->server.requestsTo("DELETE", collectivePath).size(), 1);
        QCOMPARE(postActionMessage().state(), std::optional(u"Colectivo \"Los Graves\" eliminado."_s));
        QCOMPARE(popsToFirst->size(), 1);
        QCOMPARE(messages->size(), 0);
        QTRY_VERIFY(fetchCounts().first == before.first + 1 && fetchCounts().second == before.second + 1);
    }

    void deletionFailureStays()
    {
        env->server.answer("DELETE", collectivePath, 403, R"({"error":"Solo el creador del colectivo puede hacer esto."})");
        auto edit = openEdit();

        QVERIFY(edit->confirmDeletion(u"Los Graves"_s));

        QTRY_VERIFY(!edit->busy());
        QCOMPARE(messages->size(), 1);
        QCOMPARE(messages->first().at(0).toString(), u"Error al eliminar: Solo el creador del colectivo puede hacer esto."_s);
        QCOMPARE(messages->first().at(1).value<Messenger::Kind>(), Messenger::Kind::Failure);
        QCOMPARE(postActionMessage().state(), std::nullopt);
        QCOMPARE(popsToFirst->size() + pops->size(), 0);
    }
};

QTEST_GUILESS_MAIN(TestCollectiveFormViewModels)
#include "test_collective_form_view_models.moc"
