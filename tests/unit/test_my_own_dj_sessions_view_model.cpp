#include "core/core_providers.h"
#include "dj_fixtures.h"
#include "features/dj/my_own_dj_sessions_view_model.h"
#include "listening_fixtures.h"
#include "service_test_support.h"
#include "services/player/player_notifier.h"
#include "services/session_queries.h"

#include <QAbstractItemModelTester>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace sonovela;
using namespace sonovela::testing;

class TestMyOwnDjSessionsViewModel : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    Subscription<std::optional<User>> profile;
    std::unique_ptr<MyOwnDjSessionsViewModel> viewModel;
    std::unique_ptr<QAbstractItemModelTester> modelTester;

    void open()
    {
        viewModel = std::make_unique<MyOwnDjSessionsViewModel>();
        modelTester = std::make_unique<QAbstractItemModelTester>(viewModel->rows(),
                                                                 QAbstractItemModelTester::FailureReportingMode::QtTest);
        viewModel->attach(env->container);
        QTRY_VERIFY(viewModel->status() != ListStatus::Loading);
    }

    QString line(int row, int role) const { return viewModel->rows()->index(row).data(role).toString(); }
    qsizetype listFetches() const { return env->server.requestsTo("GET", ownSessionsPath).size(); }

private Q_SLOTS:
    void init()
    {
        env = std::make_unique<TestEnvironment>();
        env->requestTimeout = std::chrono::hours(1);
        QVERIFY(env->startSignedIn(ownDjProfileJson()));
        QVERIFY(holdLoadedProfile(*env, profile));
    }

    void cleanup()
    {
        viewModel.reset();
        modelTester.reset();
        profile = {};
        env.reset();
    }

    void rowsShowGenreAverageAndStatusButNoDj()
    {
        env->server.answer("GET", ownSessionsPath, 200,
                           jsonArray({ownSessionJson(7, u"Amanecer"_s, u"House / Deep House"_s),
                                      ownSessionJson(8, u"Sin género"_s, std::nullopt, u"pending"_s),
                                      ownSessionJson(9, u"Género vacío"_s, QString())}));
        open();
        QCOMPARE(viewModel->status(), ListStatus::Ready);
        QCOMPARE(viewModel->rows()->rowCount(), 3);
        QCOMPARE(line(0, SessionListModel::TitleRole), u"Amanecer"_s);
        QCOMPARE(line(0, DetailedSessionRowsModel::GenreLineRole), u"Género: House / Deep House"_s);
        QCOMPARE(line(0, DetailedSessionRowsModel::RatingLineRole), u"Media: 7.5 (12 votos)"_s);
        QCOMPARE(line(0, DetailedSessionRowsModel::ExtraLineRole), u"Estado: processed"_s);
        QCOMPARE(line(0, DetailedSessionRowsModel::ByLineRole), QString());
        QCOMPARE(line(1, DetailedSessionRowsModel::GenreLineRole), QString());
        QCOMPARE(line(1, DetailedSessionRowsModel::ExtraLineRole), u"Estado: pending"_s);
        QCOMPARE(line(2, DetailedSessionRowsModel::GenreLineRole), QString());

        // What the genre dialog opens with.
        QCOMPARE(viewModel->sessionIdOf(0), u"7"_s);
        QCOMPARE(viewModel->genreOf(0), u"House / Deep House"_s);
        QCOMPARE(viewModel->genreOf(1), QString());
        QCOMPARE(viewModel->sessionIdOf(3), QString());
    }

    void itemsAreTheDjsOwnAndNeverCountTowardAVote()
    {
        env->server.answer("GET", ownSessionsPath, 200, jsonArray({ownSessionJson(7, u"Amanecer"_s, u"Techno"_s)}));
        open();
        const PlayableItem &item = viewModel->rows()->playlist().first();
        const QVariantMap extras{{u"app_session_id"_s, u"7"_s},
                                 {u"drive_file_id"_s, u"drive-7"_s},
                                 {u"progress_ms"_s, qint64(30000)},
                                 {u"isOwnDjSession"_s, true}};
        QCOMPARE(item.extras, extras);
        QCOMPARE(item.id, u"7"_s);
        QCOMPARE(item.artist, u"dj_demo"_s);
        QCOMPARE(item.artUri, std::nullopt);

        serveStreams(*env, viewModel->rows()->playlist());
        viewModel->play(0);
        QTRY_COMPARE(env->audio->sources().size(), 1);
        env->scheduler->advance(200ms);
        QTRY_VERIFY(env->container.read(playerProvider).state().isPlaying);
        QCOMPARE(env->container.read(playerProvider).state().currentPlaylist, viewModel->rows()->playlist());
    }

    void showsTheFailureOrTheEmptyState_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("expected");
        QTest::addColumn<QString>("errorText");
        QTest::newRow("empty") << 200 << QByteArray("[]") << int(ListStatus::Empty) << QString();
        QTest::newRow("failure") << 500 << QByteArray(R"({"error":"Error interno"})") << int(ListStatus::Error)
                                 << u"Error al cargar tus sesiones: Exception: Error interno"_s;
    }

    void showsTheFailureOrTheEmptyState()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, expected);
        QFETCH(QString, errorText);
        env->server.answer("GET", ownSessionsPath, status, body);
        open();
        QCOMPARE(int(viewModel->status()), expected);
        QCOMPARE(viewModel->errorText(), errorText);
    }

    void synchronisingTellsTheOutcomeAndRefetchesEitherWay_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("accepted") << 200 << QByteArray(R"({"message": "ok", "imported": 3})")
                                  << QStringList{u"Default: Iniciando sincronización..."_s,
                                                 u"Info: Sincronización solicitada."_s};
        QTest::newRow("failed") << 500 << QByteArray(R"({"error": "Drive no responde"})")
                                << QStringList{u"Default: Iniciando sincronización..."_s,
                                               u"Failure: Error durante la sincronización: Exception: Drive no responde"_s};
    }

    void synchronisingTellsTheOutcomeAndRefetchesEitherWay()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(QStringList, messages);
        env->server.answer("GET", ownSessionsPath, 200, "[]");
        env->server.answer("GET", ownSessionsPath, 200, jsonArray({ownSessionJson(7, u"Nueva"_s, {})}));
        env->server.answer("POST", djSyncPath, status, answer);
        open();
        QCOMPARE(viewModel->status(), ListStatus::Empty);
        MessageLog log(*env);

        viewModel->synchronise();
        QTRY_COMPARE(listFetches(), 2);
        QCOMPARE(log.lines(), messages);
        const QList<FakeHttpServer::Request> syncs = env->server.requestsTo("POST", djSyncPath);
        QCOMPARE(syncs.size(), 1);
        QCOMPARE(jsonBody(syncs[0]), jsonValue("{}"));
        QTRY_COMPARE(viewModel->status(), ListStatus::Ready);
        QCOMPARE(line(0, SessionListModel::TitleRole), u"Nueva"_s);
    }

    void anOutcomeAfterThePageClosedIsNotToldButTheListIsRefetched()
    {
        env->server.answer("GET", ownSessionsPath, 200, "[]");
        env->server.enqueue("POST", djSyncPath, {.status = 200, .body = "{}", .held = true});
        open();
        // Another page (the lists hub, say) still watches the list.
        const auto stillWatched = env->container.subscribe(myOwnDjSessionsProvider);
        MessageLog log(*env);
        viewModel->synchronise();
        QTRY_COMPARE(env->server.requestsTo("POST", djSyncPath).size(), 1);
        viewModel.reset();
        modelTester.reset();
        env->server.release();

        QTRY_COMPARE(listFetches(), 2);
        QCOMPARE(log.lines(), QStringList{u"Default: Iniciando sincronización..."_s});
    }
};

QTEST_MAIN(TestMyOwnDjSessionsViewModel)
#include "test_my_own_dj_sessions_view_model.moc"
