#include "collective_fixtures.h"
#include "core/core_providers.h"
#include "features/collectives/join_collective_view_model.h"
#include "features/collectives/join_dialog_view_model.h"
#include "service_test_support.h"
#include "services/profile_queries.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace sonovela;
using namespace sonovela::testing;

namespace {

const QByteArray noError = QByteArray();

} // namespace

class TestJoinCollectiveViewModels : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;

    std::unique_ptr<JoinDialogViewModel> openDialog(qint64 id, const QString &name)
    {
        auto dialog = std::make_unique<JoinDialogViewModel>();
        dialog->setCollectiveId(id);
        dialog->setCollectiveName(name);
        dialog->attach(env->container);
        return dialog;
    }

private Q_SLOTS:
    void init()
    {
        env = std::make_unique<TestEnvironment>();
        QVERIFY(env->startSignedIn(userJson(1, u"ana"_s)));
    }

    void cleanup() { env.reset(); }

    void listShowsEachCollectiveItsFailureOrTheEmptyText_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("expected");
        QTest::addColumn<QString>("errorText");

        QTest::newRow("list") << 200 << jsonArray({collectiveJson(1, u"Sonovela"_s, 0)}) << int(ListStatus::Ready) << QString();
        QTest::newRow("empty") << 200 << QByteArray("[]") << int(ListStatus::Empty) << QString();
        QTest::newRow("server refusal") << 500 << QByteArray(R"({"error":"Base de datos caída"})") << int(ListStatus::Error)
                                        << u"Error al cargar colectivos: Exception: Base de datos caída"_s;
    }

    void listShowsEachCollectiveItsFailureOrTheEmptyText()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, expected);
        QFETCH(QString, errorText);
        env->server.answer("GET", u"/collectives/"_s, status, body);

        JoinCollectiveViewModel list;
        list.attach(env->container);

        QCOMPARE(list.status(), ListStatus::Loading);
        QTRY_COMPARE(int(list.status()), expected);
        QCOMPARE(list.errorText(), errorText);
    }

    void rowsKeepTheServerOrderWithTheirSubtitleAndPicture()
    {
        env->server.answer("GET", u"/collectives/"_s, 200,
                           jsonArray({collectiveJson(1, u"Sonovela"_s, 0, u"El principal"_s, u"https://img.test/1.png"_s),
                                      collectiveJson(7, u"Sin Bio"_s, 3), collectiveJson(5, u"Bio vacía"_s, 3, u""_s)}));
        JoinCollectiveViewModel list;
        QAbstractItemModelTester tester(list.rows(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        list.attach(env->container);
        QTRY_COMPARE(list.status(), ListStatus::Ready);

        const CollectiveRowsModel &rows = *list.rows();
        auto cell = [&rows](int row, CollectiveRowsModel::Role role) { return rows.data(rows.index(row), role); };
        QCOMPARE(rows.rowCount(), 3);
        QCOMPARE(cell(0, CollectiveRowsModel::NameRole).toString(), u"Sonovela"_s);
        QCOMPARE(cell(0, CollectiveRowsModel::SubtitleRole).toString(), u"El principal"_s);
        QCOMPARE(cell(0, CollectiveRowsModel::ImageUrlRole).toString(), u"https://img.test/1.png"_s);
        QCOMPARE(cell(1, CollectiveRowsModel::CollectiveIdRole).toLongLong(), 7);
        QCOMPARE(cell(1, CollectiveRowsModel::SubtitleRole).toString(), u"Sin descripción."_s);
        QCOMPARE(cell(1, CollectiveRowsModel::ImageUrlRole).toString(), QString());
        QCOMPARE(cell(2, CollectiveRowsModel::SubtitleRole).toString(), QString());
    }

    void createOpensTheCreationScreen()
    {
        JoinCollectiveViewModel list;
        list.attach(env->container);
        QSignalSpy pushes(&env->container.read(navigatorProvider), &Navigator::pushRequested);

        list.openCreation();

        QCOMPARE(pushes.size(), 1);
        QCOMPARE(pushes.first().at(0).toString(), u"CreateCollectiveScreen"_s);
    }

    void submitJoin_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("status"); // the server's answer; 0 when nothing may be sent
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("sentKey");
        QTest::addColumn<QString>("keyError");
        QTest::addColumn<QString>("snackBar");

        QTest::newRow("main collective: confirmation, empty key sent")
            << u"Sonovela"_s << u"ignorada"_s << 200 << QByteArray("{}") << QString() << QString()
            << u"Has vuelto al colectivo principal."_s;
        QTest::newRow("other case of the main name asks a key")
            << u"sonovela"_s << QString() << 0 << noError << QString() << u"Por favor, introduce la clave."_s << QString();
        QTest::newRow("empty key: nothing sent")
            << u"Vinilo"_s << QString() << 0 << noError << QString() << u"Por favor, introduce la clave."_s << QString();
        QTest::newRow("a key of blanks is a key")
            << u"Vinilo"_s << u"  "_s << 200 << QByteArray("{}") << u"  "_s << QString() << u"¡Te has unido a \"Vinilo\"!"_s;
        QTest::newRow("trailing blank sent with the key") << u"Vinilo"_s << u"clave "_s << 200 << QByteArray("{}") << u"clave "_s
                                                          << QString() << u"¡Te has unido a \"Vinilo\"!"_s;
        QTest::newRow("rejected key") << u"Vinilo"_s << u"mala"_s << 403
                                      << QByteArray(R"({"error":"La clave de acceso no es correcta."})") << u"mala"_s
                                      << u"La clave de acceso no es correcta."_s << QString();
        QTest::newRow("main collective refused")
            << u"Sonovela"_s << QString() << 409 << QByteArray(R"({"error":"Ya perteneces a este colectivo."})") << QString()
            << u"Ya perteneces a este colectivo."_s << QString();
    }

    void submitJoin()
    {
        QFETCH(QString, name);
        QFETCH(QString, key);
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(QString, sentKey);
        QFETCH(QString, keyError);
        QFETCH(QString, snackBar);
        if (status)
            env->server.answer("POST", u"/collectives/9/join"_s, status, answer);
        auto profile = env->container.subscribe(userProfileProvider);
        QTRY_VERIFY(!profile.value().isLoading());
        const qsizetype profileFetches = env->server.requestsTo("GET", u"/profile/me"_s).size();
        auto dialog = openDialog(9, name);
        QSignalSpy joined(dialog.get(), &JoinDialogViewModel::joined);
        QSignalSpy messages(&env->container.read(messengerProvider), &Messenger::messageRequested);

        dialog->setPassword(key);
        dialog->submitJoin();

        if (status) {
            QVERIFY(dialog->busy());
            QTRY_VERIFY(!dialog->busy());
        } else {
            QVERIFY(!dialog->busy());
            sendSentinel(*env);
        }
        const QList<FakeHttpServer::Request> joins = env->server.requestsTo("POST", u"/collectives/9/join"_s);
        QCOMPARE(joins.size(), status ? 1 : 0);
        if (status)
            QCOMPARE(jsonBody(joins.first()), QJsonValue(QJsonObject{{u"password"_s, sentKey}}));
        QCOMPARE(dialog->keyError(), keyError);
        QCOMPARE(joined.size(), snackBar.isEmpty() ? 0 : 1);
        if (snackBar.isEmpty()) {
            QCOMPARE(messages.size(), 0);
            QCOMPARE(env->server.requestsTo("GET", u"/profile/me"_s).size(), profileFetches);
        } else {
            QCOMPARE(messages.size(), 1);
            QCOMPARE(messages.first().at(0).toString(), snackBar);
            QCOMPARE(messages.first().at(1).value<Messenger::Kind>(), Messenger::Kind::Success);
            // The profile shows the new collective: it is fetched again.
            QTRY_COMPARE(env->server.requestsTo("GET", u"/profile/me"_s).size(), profileFetches + 1);
        }
    }

    void onlyTheExactMainNameGetsTheConfirmation_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("isDefault");
        QTest::addColumn<QString>("title");

        QTest::newRow("exact") << u"Sonovela"_s << true << u"Volver al Colectivo Principal"_s;
        QTest::newRow("lower case") << u"sonovela"_s << false << u"Unirse a \"sonovela\""_s;
        QTest::newRow("trailing blank") << u"Sonovela "_s << false << u"Unirse a \"Sonovela \""_s;
    }

    void onlyTheExactMainNameGetsTheConfirmation()
    {
        QFETCH(QString, name);
        QFETCH(bool, isDefault);
        QFETCH(QString, title);
        auto dialog = openDialog(1, name);
        QCOMPARE(dialog->isDefaultCollective(), isDefault);
        QCOMPARE(dialog->title(), title);
    }

    void typingClearsTheServerRefusalButNotTheMissingKey()
    {
        env->server.answer("POST", u"/collectives/9/join"_s, 403, R"({"error":"La clave de acceso no es correcta."})");
        auto dialog = openDialog(9, u"Vinilo"_s);
        dialog->submitJoin();
        QCOMPARE(dialog->keyError(), u"Por favor, introduce la clave."_s);
        dialog->setPassword(u"m"_s);
        QCOMPARE(dialog->keyError(), u"Por favor, introduce la clave."_s);

        dialog->setPassword(u"mala"_s);
        dialog->submitJoin();
        QTRY_COMPARE(dialog->keyError(), u"La clave de acceso no es correcta."_s);
        QSignalSpy errorChanges(dialog.get(), &JoinDialogViewModel::keyErrorChanged);
        dialog->setPassword(u"malas"_s);
        QCOMPARE(dialog->keyError(), QString());
        QCOMPARE(errorChanges.size(), 1);
    }

    void whileJoiningAnotherSubmitSendsNothing()
    {
        env->server.enqueue("POST", u"/collectives/9/join"_s, {.status = 200, .body = "{}", .held = true});
        auto dialog = openDialog(9, u"Vinilo"_s);
        QSignalSpy busyChanges(dialog.get(), &JoinDialogViewModel::busyChanged);
        dialog->setPassword(u"clave"_s);
        dialog->submitJoin();
        QTRY_COMPARE(env->server.requestsTo("POST", u"/collectives/9/join"_s).size(), 1);

        dialog->submitJoin();
        dialog->setPassword(u"otra"_s);
        dialog->submitJoin();
        sendSentinel(*env);

        QVERIFY(dialog->busy());
        QCOMPARE(env->server.requestsTo("POST", u"/collectives/9/join"_s).size(), 1);
        env->server.release();
        QTRY_VERIFY(!dialog->busy());
        QCOMPARE(busyChanges.size(), 2);
    }

    void aDialogClosedDuringTheJoinIsLeftAlone()
    {
        env->server.enqueue("POST", u"/collectives/9/join"_s, {.status = 200, .body = "{}", .held = true});
        auto profile = env->container.subscribe(userProfileProvider);
        QTRY_VERIFY(!profile.value().isLoading());
        const qsizetype profileFetches = env->server.requestsTo("GET", u"/profile/me"_s).size();
        auto dialog = openDialog(9, u"Vinilo"_s);
        dialog->setPassword(u"clave"_s);
        dialog->submitJoin();
        QTRY_COMPARE(env->server.requestsTo("POST", u"/collectives/9/join"_s).size(), 1);
        QSignalSpy messages(&env->container.read(messengerProvider), &Messenger::messageRequested);

        dialog.reset();
        env->server.release();

        // The join still counts: the profile is fetched again, but no dialog is left to report it.
        QTRY_COMPARE(env->server.requestsTo("GET", u"/profile/me"_s).size(), profileFetches + 1);
        QCOMPARE(messages.size(), 0);
    }
};

QTEST_GUILESS_MAIN(TestJoinCollectiveViewModels)
#include "test_join_collective_view_models.moc"
