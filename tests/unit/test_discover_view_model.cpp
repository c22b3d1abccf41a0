#include "core/core_providers.h"
#include "features/discover/discover_view_model.h"
#include "widgets/row_playback.h"
#include "listening_fixtures.h"
#include "service_test_support.h"
#include "services/player/player_notifier.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace sonovela;
using namespace sonovela::testing;

class TestDiscoverViewModel : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<DiscoverViewModel> viewModel;
    std::unique_ptr<QAbstractItemModelTester> modelTester;

    PlayerNotifier &player() { return env->container.read(playerProvider); }
    QVariant rowData(int row, int role) { return viewModel->rows()->data(viewModel->rows()->index(row), role); }

    void showList(const QList<QByteArray> &sessions)
    {
        env->server.answer("GET", u"/sessions"_s, 200, jsonArray(sessions));
        open();
        QTRY_VERIFY(viewModel->status() != ListStatus::Loading);
    }

    void open()
    {
        viewModel = std::make_unique<DiscoverViewModel>();
        modelTester = std::make_unique<QAbstractItemModelTester>(viewModel->rows(),
                                                                 QAbstractItemModelTester::FailureReportingMode::QtTest);
        viewModel->attach(env->container);
    }

    // Three sessions, the first one playing from this list.
    void playFirstOfThree()
    {
        showList({anonymousSessionJson(1, u"House"_s), anonymousSessionJson(2), anonymousSessionJson(3)});
        serveStreams(*env, viewModel->rows()->playlist());
        viewModel->play(0);
        QTRY_VERIFY(player().state().isPlaying);
    }

private Q_SLOTS:
    void init()
    {
        env = std::make_unique<TestEnvironment>();
        QVERIFY(env->startSignedIn());
    }

    void cleanup()
    {
        viewModel.reset();
        modelTester.reset();
        env.reset();
    }

    void loadsThenShowsTheListItsFailureOrTheEmptyState_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("expected");
        QTest::addColumn<QString>("errorText");
        QTest::addColumn<int>("rows");
        QTest::newRow("list") << 200 << jsonArray({anonymousSessionJson(1), anonymousSessionJson(2)}) << int(ListStatus::Ready)
                              << QString() << 2;
        QTest::newRow("empty") << 200 << QByteArray("[]") << int(ListStatus::Empty) << QString() << 0;
        QTest::newRow("server refusal") << 500 << QByteArray(R"({"error":"Base de datos caída"})") << int(ListStatus::Error)
                                        << u"Error al cargar sesiones: Exception: Base de datos caída"_s << 0;
        QTest::newRow("not a list") << 200 << QByteArray(R"({"sessions":[]})") << int(ListStatus::Error)
                                    << u"Error al cargar sesiones: Exception: Formato de respuesta inesperado. "
                                       u"Se esperaba una lista."_s
                                    << 0;
    }

    void loadsThenShowsTheListItsFailureOrTheEmptyState()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, expected);
        QFETCH(QString, errorText);
        QFETCH(int, rows);
        env->server.enqueue("GET", u"/sessions"_s, {.status = status, .body = body, .held = true});
        open();
        QCOMPARE(viewModel->status(), ListStatus::Loading);
        QTRY_COMPARE(env->server.requestsTo("GET", u"/sessions"_s).size(), 1);
        QCOMPARE(viewModel->status(), ListStatus::Loading);

        env->server.release();
        QTRY_COMPARE(int(viewModel->status()), expected);
        QCOMPARE(viewModel->errorText(), errorText);
        QCOMPARE(viewModel->rows()->rowCount(), rows);
    }

    // A list that failed for want of a server loads again by itself; one the server refused does not.
    void aListCutOffReloadsOnceTheConnectionReturns()
    {
        env->server.enqueue("GET", u"/sessions"_s, {.body = QByteArray(64, ' '), .cutAt = 1});
        env->server.answer("GET", u"/sessions"_s, 200, jsonArray({anonymousSessionJson(1), anonymousSessionJson(2)}));
        open();
        QTRY_COMPARE(viewModel->status(), ListStatus::Error);
        QCOMPARE(viewModel->errorText(), u"Error al cargar sesiones: Exception: No se pudo conectar con el servidor."_s);
        env->scheduler->advance(1s);
        QTRY_COMPARE(viewModel->status(), ListStatus::Ready);
        QCOMPARE(viewModel->rows()->rowCount(), 2);
        QCOMPARE(env->server.requestsTo("GET", u"/sessions"_s).size(), 2);
    }

    void aListTheServerRefusedIsNotReloaded()
    {
        env->server.answer("GET", u"/sessions"_s, 500, R"({"error":"Base de datos caída"})");
        open();
        QTRY_COMPARE(viewModel->status(), ListStatus::Error);
        env->scheduler->advance(10min);
        QVERIFY(env->requestsEnded());
        QCOMPARE(env->server.requestsTo("GET", u"/sessions"_s).size(), 1);
    }

    void buildsOneAnonymousDiscoverItemPerSession()
    {
        showList({anonymousSessionJson(7, u"Techno / Minimal"_s), anonymousSessionJson(8), anonymousSessionJson(9, u""_s)});
        const QList<PlayableItem> &items = viewModel->rows()->playlist();
        QCOMPARE(items.size(), 3);
        const QStringList ids{u"7"_s, u"8"_s, u"9"_s};
        for (int row = 0; row < items.size(); ++row) {
            const PlayableItem &item = items[row];
            QCOMPARE(item.id, ids[row]);
            QCOMPARE(item.title, u"Sesión "_s + ids[row]);
            QCOMPARE(item.artist, u"Sesión Anónima"_s);
            QVERIFY(!item.duration);
            QVERIFY(!item.artUri);
            // The server's saved progress is not used: a Discover session starts at its beginning.
            const QVariantMap extras{{u"app_session_id"_s, ids[row]},
                                     {u"drive_file_id"_s, u"drive-"_s + ids[row]},
                                     {u"isFromDiscoverContext"_s, true}};
            QCOMPARE(item.extras, extras);
            QCOMPARE(rowData(row, SessionRowsModel::TitleRole).toString(), item.title);
        }
        QCOMPARE(rowData(0, SessionRowsModel::SubtitleRole).toString(), u"Género: Techno / Minimal"_s);
        QCOMPARE(rowData(1, SessionRowsModel::SubtitleRole).toString(), QString());
        QCOMPARE(rowData(2, SessionRowsModel::SubtitleRole).toString(), QString());
    }

    void tappingThePlayingRowPausesAndTappingAgainResumesWithoutReloading()
    {
        playFirstOfThree();
        QVERIFY(rowData(0, SessionRowsModel::ShowsPauseRole).toBool());
        env->audio->emitPosition(Milliseconds(42000));

        viewModel->play(0);
        QTRY_VERIFY(!player().state().isPlaying);
        QCOMPARE(env->audio->pauseCount(), 1);
        QVERIFY(!rowData(0, SessionRowsModel::ShowsPauseRole).toBool());
        QVERIFY(rowData(0, SessionRowsModel::IsCurrentRole).toBool());

        viewModel->play(0);
        QTRY_VERIFY(player().state().isPlaying);
        QCOMPARE(env->server.requestsTo("GET", u"/sessions/stream_url/drive-1"_s).size(), 1);
        QCOMPARE(env->audio->sources().size(), 1);
        QVERIFY(env->audio->seeks().isEmpty());
        QCOMPARE(player().state().position, Milliseconds(42000));
    }

    void tappingAnotherRowStartsItWithTheWholeListAtItsPosition()
    {
        playFirstOfThree();
        viewModel->play(2);
        QTRY_COMPARE(player().state().currentSessionId, u"3"_s);
        QTRY_VERIFY(player().state().isPlaying);
        QCOMPARE(player().state().currentPlaylist, viewModel->rows()->playlist());
        QCOMPARE(player().state().currentIndex, 2);
        QCOMPARE(env->audio->sources().last(), QUrl(u"http://127.0.0.1:9/drive-3.mp3"_s));
        QVERIFY(env->audio->seeks().isEmpty());
        QVERIFY(!rowData(0, SessionRowsModel::ShowsPauseRole).toBool());
        QVERIFY(rowData(2, SessionRowsModel::ShowsPauseRole).toBool());
    }

    void aPlayerChangeSignalsOnlyTheRowsItConcerns()
    {
        playFirstOfThree();
        QSignalSpy resets(viewModel->rows(), &QAbstractItemModel::modelReset);
        QSignalSpy changes(viewModel->rows(), &QAbstractItemModel::dataChanged);
        env->audio->emitPosition(Milliseconds(1000));
        env->audio->emitDuration(Milliseconds(3600000));
        QCOMPARE(changes.size(), 0);

        // Paused first, so leaving the row changes only which row is current.
        viewModel->play(0);
        QTRY_VERIFY(!player().state().isPlaying);
        changes.clear();
        viewModel->play(1);
        QTRY_VERIFY(player().state().isPlaying && player().state().currentSessionId == u"2"_s);
        QSet<int> changedRows;
        for (const auto &change : changes) {
            const auto first = change[0].value<QModelIndex>();
            QCOMPARE(change[1].value<QModelIndex>(), first);
            changedRows.insert(first.row());
        }
        QCOMPARE(changedRows, (QSet<int>{0, 1}));
        QCOMPARE(resets.size(), 0);
    }

    void aStartRefusedByThePlayerShowsTheReason()
    {
        QSignalSpy messages(&env->container.read(messengerProvider), &Messenger::messageRequested);
        PlayableItem broken = anonymousItem(5);
        broken.extras.remove(u"drive_file_id"_s);
        QObject row;
        await(handlePlayback(env->container, broken, 0, {broken}, &row));
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0][0].toString(), u"Error al reproducir: La sesión no tiene un \"drive_file_id\" válido."_s);
        QCOMPARE(messages[0][1].value<Messenger::Kind>(), Messenger::Kind::Failure);
        QVERIFY(!player().state().currentSessionId);
    }
};

QTEST_MAIN(TestDiscoverViewModel)
#include "test_discover_view_model.moc"
