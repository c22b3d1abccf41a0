#include "collective_fixtures.h"
#include "core/core_providers.h"
#include "features/collectives/manage_collective_view_model.h"
#include "service_test_support.h"
#include "services/post_action_message.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace sonovela;
using namespace sonovela::testing;

namespace {

const QString membersPath = u"/collectives/3/members"_s;
// A function: the record samples it is made from live in another file, initialised in no known order.
QByteArray graves()
{
    return collectiveJson(3, u"Los Graves"_s, 10, u"Bajos profundos"_s, u"https://img.test/c3.png"_s);
}

QByteArray membersJson()
{
    return jsonArray(
        {memberJson(10, u"fundadora"_s, u"https://img.test/u10.png"_s), memberJson(11, u"kiko"_s), memberJson(12, u"luna"_s)});
}

} // namespace

class TestManageCollectiveViewModel : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<ManageCollectiveViewModel> viewModel;
    std::unique_ptr<QAbstractItemModelTester> modelTester;

    // Opens the screen for the viewer `userId` of "Los Graves" (created by user 10).
    // The members list answers `memberAnswers` in turn, the last one for good.
    void openAs(qint64 userId, const std::optional<QByteArray> &collective = graves(),
                const QList<FakeHttpServer::Answer> &memberAnswers = {{.body = membersJson()}})
    {
        for (const FakeHttpServer::Answer &answer : memberAnswers)
            env->server.enqueue("GET", membersPath, answer);
        QVERIFY(env->startSignedIn(userJson(userId, u"viewer"_s, collective)));
        viewModel = std::make_unique<ManageCollectiveViewModel>();
        modelTester = std::make_unique<QAbstractItemModelTester>(viewModel->members(),
                                                                 QAbstractItemModelTester::FailureReportingMode::QtTest);
        viewModel->attach(env->container);
        QTRY_VERIFY(viewModel->status() != ListStatus::Loading);
    }

    QVariant cell(int row, MemberRowsModel::Role role) const
    {
        return viewModel->members()->data(viewModel->members()->index(row), role);
    }

    Messenger &messenger() { return env->container.read(messengerProvider); }

private Q_SLOTS:
    void init() { env = std::make_unique<TestEnvironment>(); }

    void cleanup()
    {
        viewModel.reset();
        modelTester.reset();
        env.reset();
    }

    void showsTheCollectiveAndItsMembers()
    {
        openAs(11);

        QCOMPARE(viewModel->status(), ListStatus::Ready);
        QCOMPARE(viewModel->collectiveName(), u"Los Graves"_s);
        QCOMPARE(viewModel->collectiveBio(), u"Bajos profundos"_s);
        QTRY_COMPARE(viewModel->membersStatus(), ListStatus::Ready);
        QCOMPARE(viewModel->memberCountText(), u"3"_s);
        QCOMPARE(cell(0, MemberRowsModel::PictureUrlRole).toString(), u"https://img.test/u10.png"_s);
        QCOMPARE(cell(1, MemberRowsModel::PictureUrlRole).toString(), QString());
    }

    void rolesAsEachViewerSeesThem_data()
    {
        QTest::addColumn<qint64>("viewer");
        QTest::addColumn<bool>("canEdit");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QStringList>("roles");
        QTest::addColumn<QList<bool>>("trophies");
        QTest::addColumn<QList<bool>>("tints");
        QTest::addColumn<QList<bool>>("expelButtons");

        const QStringList roles{u"Creador"_s, u"Miembro"_s, u"Miembro"_s};
        const QList<bool> trophies{true, false, false};
        QTest::newRow("creator") << qint64(10) << true << QStringList{u"fundadora (Tú)"_s, u"kiko"_s, u"luna"_s} << roles
                                 << trophies << QList<bool>{true, false, false} << QList<bool>{false, true, true};
        QTest::newRow("plain member") << qint64(11) << false << QStringList{u"fundadora"_s, u"kiko (Tú)"_s, u"luna"_s} << roles
                                      << trophies << QList<bool>{false, true, false} << QList<bool>{false, false, false};
        QTest::newRow("viewer not among them")
            << qint64(99) << false << QStringList{u"fundadora"_s, u"kiko"_s, u"luna"_s} << roles << trophies
            << QList<bool>{false, false, false} << QList<bool>{false, false, false};
    }

    void rolesAsEachViewerSeesThem()
    {
        QFETCH(qint64, viewer);
        QFETCH(bool, canEdit);
        QFETCH(QStringList, titles);
        QFETCH(QStringList, roles);
        QFETCH(QList<bool>, trophies);
        QFETCH(QList<bool>, tints);
        QFETCH(QList<bool>, expelButtons);
        openAs(viewer);
        QTRY_COMPARE(viewModel->membersStatus(), ListStatus::Ready);

        QCOMPARE(viewModel->canEdit(), canEdit);
        for (int row = 0; row < 3; ++row) {
            QCOMPARE(cell(row, MemberRowsModel::UsernameRole).toString(), titles[row]);
            QCOMPARE(cell(row, MemberRowsModel::RoleTextRole).toString(), roles[row]);
            QCOMPARE(cell(row, MemberRowsModel::IsCreatorRole).toBool(), trophies[row]);
            QCOMPARE(cell(row, MemberRowsModel::IsViewerRole).toBool(), tints[row]);
            QCOMPARE(cell(row, MemberRowsModel::CanExpelRole).toBool(), expelButtons[row]);
        }
    }

    void withoutACollectiveThereIsNothingToShow()
    {
        openAs(11, std::nullopt);
        sendSentinel(*env);

        QCOMPARE(viewModel->status(), ListStatus::Empty);
        QVERIFY(!viewModel->canEdit());
        QCOMPARE(viewModel->memberCountText(), QString());
        QVERIFY(env->server.requestsTo("GET", membersPath).isEmpty());
    }

    void membersFailureOrEmptyList_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("expected");
        QTest::addColumn<QString>("errorText");
        QTest::addColumn<QString>("count");

        QTest::newRow("empty") << 200 << QByteArray("[]") << int(ListStatus::Empty) << QString() << u"0"_s;
        QTest::newRow("refused") << 403 << QByteArray(R"({"error":"Solo los miembros pueden verlo."})") << int(ListStatus::Error)
                                 << u"Error al cargar los miembros: Exception: Solo los miembros pueden verlo."_s << QString();
    }

    void membersFailureOrEmptyList()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, expected);
        QFETCH(QString, errorText);
        QFETCH(QString, count);
        openAs(11, graves(), {{.status = status, .body = body}});

        QTRY_COMPARE(int(viewModel->membersStatus()), expected);
        QCOMPARE(viewModel->membersErrorText(), errorText);
        QCOMPARE(viewModel->memberCountText(), count);
        QCOMPARE(viewModel->status(), ListStatus::Ready);
    }

    void retryAsksAgainOnlyForWhatFailed()
    {
        openAs(11, graves(), {{.status = 503, .body = R"({"error":"Caído"})"}, {.body = membersJson()}});
        QTRY_COMPARE(viewModel->membersStatus(), ListStatus::Error);
        const qsizetype profileRequests = env->server.requestsTo("GET", u"/profile/me"_s).size();

        viewModel->retry();
        QTRY_COMPARE(viewModel->membersStatus(), ListStatus::Ready);
        QCOMPARE(viewModel->memberCountText(), u"3"_s);
        QCOMPARE(env->server.requestsTo("GET", membersPath).size(), 2);
        // The profile had loaded: it is not asked again.
        QCOMPARE(env->server.requestsTo("GET", u"/profile/me"_s).size(), profileRequests);
    }

    void editOpensTheEditScreenWithTheCollective()
    {
        openAs(10);
        QSignalSpy pushes(&env->container.read(navigatorProvider), &Navigator::pushRequested);

        viewModel->editCollective();

        QCOMPARE(pushes.size(), 1);
        QCOMPARE(pushes.first().at(0).toString(), u"EditCollectiveScreen"_s);
        const QVariantMap collective = pushes.first().at(1).toMap().value(u"collective"_s).toMap();
        const QVariantMap expected{{u"id"_s, qint64(3)},
                                   {u"name"_s, u"Los Graves"_s},
                                   {u"bio"_s, u"Bajos profundos"_s},
                                   {u"imageUrl"_s, u"https://img.test/c3.png"_s}};
        QCOMPARE(collective, expected);
    }

    void aPlainMemberNeitherEditsNorExpels()
    {
        openAs(11);
        QTRY_COMPARE(viewModel->membersStatus(), ListStatus::Ready);
        QSignalSpy pushes(&env->container.read(navigatorProvider), &Navigator::pushRequested);
        QSignalSpy asked(viewModel.get(), &ManageCollectiveViewModel::expelConfirmationRequested);

        viewModel->editCollective();
        viewModel->askToExpel(2);
        viewModel->answerExpel(true);
        sendSentinel(*env);

        QCOMPARE(pushes.size(), 0);
        QCOMPARE(asked.size(), 0);
        QVERIFY(env->server.requestsTo("DELETE", membersPath + u"/12"_s).isEmpty());
    }

    void expelAsksFirstAndADismissedDialogSendsNothing()
    {
        openAs(10);
        QTRY_COMPARE(viewModel->membersStatus(), ListStatus::Ready);
        QSignalSpy asked(viewModel.get(), &ManageCollectiveViewModel::expelConfirmationRequested);

        viewModel->askToExpel(0); // the creator's own row
        QCOMPARE(asked.size(), 0);
        viewModel->askToExpel(1);
        QCOMPARE(asked.size(), 1);
        QCOMPARE(viewModel->expelTitle(), u"¿Expulsar a kiko?"_s);
        viewModel->answerExpel(false);
        viewModel->answerExpel(true); // the question was already answered
        sendSentinel(*env);

        QVERIFY(env->server.requestsTo("DELETE", membersPath + u"/11"_s).isEmpty());
    }

    void expulsionRefetchesTheMembersAndTheCount()
    {
        openAs(10, graves(),
               {{.body = membersJson()}, {.body = jsonArray({memberJson(10, u"fundadora"_s), memberJson(12, u"luna"_s)})}});
        QTRY_COMPARE(viewModel->memberCountText(), u"3"_s);
        env->server.answer("DELETE", membersPath + u"/11"_s, 200, R"({"message":"Miembro expulsado."})");
        const qsizetype profileFetches = env->server.requestsTo("GET", u"/profile/me"_s).size();
        QSignalSpy messages(&messenger(), &Messenger::messageRequested);

        viewModel->askToExpel(1);
        viewModel->answerExpel(true);

        QTRY_COMPARE(viewModel->memberCountText(), u"2"_s);
        QCOMPARE(env->server.requestsTo("DELETE", membersPath + u"/11"_s).size(), 1);
        QCOMPARE(cell(1, MemberRowsModel::UsernameRole).toString(), u"luna"_s);
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first().at(0).toString(), u"kiko ha sido expulsado."_s);
        QCOMPARE(messages.first().at(1).value<Messenger::Kind>(), Messenger::Kind::Success);
        QTRY_COMPARE(env->server.requestsTo("GET", u"/profile/me"_s).size(), profileFetches + 1);
    }

    void failedExpulsionIsReportedAndChangesNothing()
    {
        openAs(10);
        QTRY_COMPARE(viewModel->memberCountText(), u"3"_s);
        env->server.answer("DELETE", membersPath + u"/12"_s, 404, R"({"error":"Ese usuario no es miembro del colectivo."})");
        const qsizetype memberFetches = env->server.requestsTo("GET", membersPath).size();
        QSignalSpy messages(&messenger(), &Messenger::messageRequested);

        viewModel->askToExpel(2);
        viewModel->answerExpel(true);

        QTRY_COMPARE(messages.size(), 1);
        QCOMPARE(messages.first().at(0).toString(), u"Error al expulsar: Ese usuario no es miembro del colectivo."_s);
        QCOMPARE(messages.first().at(1).value<Messenger::Kind>(), Messenger::Kind::Failure);
        sendSentinel(*env);
        QCOMPARE(env->server.requestsTo("GET", membersPath).size(), memberFetches);
        QCOMPARE(viewModel->memberCountText(), u"3"_s);
    }

    void aMessageLeftByTheEditScreenIsShownOnce()
    {
        openAs(10);
        PostActionMessage &slot = env->container.read(postActionMessageProvider);
        QSignalSpy messages(&messenger(), &Messenger::messageRequested);

        slot.set(u"Colectivo actualizado con éxito."_s);

        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first().at(0).toString(), u"Colectivo actualizado con éxito."_s);
        QCOMPARE(messages.first().at(1).value<Messenger::Kind>(), Messenger::Kind::Success);
        QCOMPARE(slot.state(), std::nullopt);

        // Coming back to the screen later shows nothing again; a new message is shown again.
        viewModel = std::make_unique<ManageCollectiveViewModel>();
        viewModel->attach(env->container);
        QCOMPARE(messages.size(), 1);
        slot.set(u"Colectivo actualizado con éxito."_s);
        QCOMPARE(messages.size(), 2);
    }
};

QTEST_GUILESS_MAIN(TestManageCollectiveViewModel)
#include "test_manage_collective_view_model.moc"
