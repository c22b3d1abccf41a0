#include "core/core_providers.h"
#include "features/top_sessions/top10_view_model.h"
#include "listening_fixtures.h"
#include "record_json_samples.h"
#include "service_test_support.h"
#include "services/player/player_notifier.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace sonovela;
using namespace sonovela::testing;

namespace {

const QString top10Path = u"/sessions/top10"_s;

QByteArray rankedSessionJson(int id, const QByteArray &average, bool vip)
{
    return edited(samples::fullDetailedSession, {{u"id"_s, QByteArray::number(id)},
                                                 {u"drive_file_id"_s, "\"drive-" + QByteArray::number(id) + '"'},
                                                 {u"average_rating"_s, average},
                                                 {u"dj_is_vip"_s, vip ? "true" : "false"}});
}

} // namespace

class TestTop10ViewModel : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<Top10ViewModel> viewModel;
    std::unique_ptr<QAbstractItemModelTester> modelTester;

    PlayerNotifier &player() { return env->container.read(playerProvider); }

    void open(int status, const QByteArray &body)
    {
        env->server.answer("GET", top10Path, status, body);
        viewModel = std::make_unique<Top10ViewModel>();
        modelTester = std::make_unique<QAbstractItemModelTester>(viewModel->rows(),
                                                                 QAbstractItemModelTester::FailureReportingMode::QtTest);
        viewModel->attach(env->container);
        QTRY_VERIFY(viewModel->status() != ListStatus::Loading);
    }

private Q_SLOTS:
    void init()
    {
        env = std::make_unique<TestEnvironment>();
        env->requestTimeout = std::chrono::hours(1);
        QVERIFY(env->startSignedIn());
    }

    void cleanup()
    {
        viewModel.reset();
        modelTester.reset();
        env.reset();
    }

    void showsTheRankingItsFailureOrTheEmptyState_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("expected");
        QTest::addColumn<QString>("errorText");
        QTest::newRow("ranking") << 200 << jsonArray({rankedSessionJson(1, "9", false)}) << int(ListStatus::Ready) << QString();
        QTest::newRow("empty") << 200 << QByteArray("[]") << int(ListStatus::Empty) << QString();
        QTest::newRow("failure") << 503 << QByteArray(R"({"msg":"Mantenimiento"})") << int(ListStatus::Error)
                                 << u"Error al cargar el TOP 10: Exception: Mantenimiento"_s;
    }

    void showsTheRankingItsFailureOrTheEmptyState()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, expected);
        QFETCH(QString, errorText);
        open(status, body);
        QCOMPARE(int(viewModel->status()), expected);
        QCOMPARE(viewModel->errorText(), errorText);
    }

    void keepsTheServersOrderWholeAndRanksItFromOne()
    {
        // Not sorted by average, and more than ten: shown as sent, numbered on.
        QList<QByteArray> sessions;
        for (int id = 1; id <= 12; ++id)
            sessions.append(rankedSessionJson(id, id % 2 ? "6.5" : "9.25", false));
        open(200, jsonArray(sessions));
        DetailedSessionRowsModel *rows = viewModel->rows();
        QCOMPARE(rows->rowCount(), 12);
        for (int row = 0; row < 12; ++row) {
            QCOMPARE(rows->index(row).data(SessionListModel::SessionIdRole).toString(), QString::number(row + 1));
            QCOMPARE(rows->index(row).data(DetailedSessionRowsModel::RankRole).toString(), u"#%1"_s.arg(row + 1));
        }
        QCOMPARE(rows->index(1).data(DetailedSessionRowsModel::RatingLineRole).toString(), u"Media: 9.3 (12 votos)"_s);
        QCOMPARE(rows->index(0).data(DetailedSessionRowsModel::ByLineRole).toString(), u"Por: dj_nocturna"_s);
        QCOMPARE(rows->index(0).data(DetailedSessionRowsModel::OwnVoteLineRole).toString(), u"Tu voto: 7 estrellas"_s);
        QCOMPARE(rows->index(0).data(DetailedSessionRowsModel::ProfileActionNameRole).toString(), u"Ver perfil de dj_nocturna"_s);
    }

    void itemsAreOutsideTheDiscoverContextAndCarryTheDjsVipFlag()
    {
        open(200, jsonArray({rankedSessionJson(1, "9", true), rankedSessionJson(2, "8", false)}));
        const QList<PlayableItem> &items = viewModel->rows()->playlist();
        const QVariantMap vip{{u"app_session_id"_s, u"1"_s},
                              {u"drive_file_id"_s, u"drive-1"_s},
                              {u"progress_ms"_s, qint64(125000)},
                              {u"isFromDiscoverContext"_s, false},
                              {u"is_vip"_s, true}};
        QCOMPARE(items[0].extras, vip);
        QCOMPARE(items[1].extras.value(u"is_vip"_s), QVariant(false));
        QCOMPARE(items[0].artist, u"dj_nocturna"_s);
        QCOMPARE(items[0].artUri, QUrl(u"https://cdn.example.com/p/9.jpg"_s));
    }

    void aRowPlaysWithTheWholeListAndItsListeningDoesNotCount()
    {
        open(200, jsonArray({rankedSessionJson(1, "9", true), rankedSessionJson(2, "8", false)}));
        serveStreams(*env, viewModel->rows()->playlist());
        viewModel->play(1);
        QTRY_COMPARE(env->audio->sources().size(), 1);
        env->scheduler->advance(200ms);
        QTRY_VERIFY(player().state().isPlaying);
        QCOMPARE(player().state().currentPlaylist, viewModel->rows()->playlist());
        QCOMPARE(player().state().currentIndex, 1);
        QCOMPARE(env->audio->seeks(), QList<Milliseconds>{125000ms});

        listenFor(*env, 10);
        QCOMPARE(player().state().currentSessionListenedDuration, 125s);
    }

    void theAvatarAndTheByLineOpenTheDjProfile()
    {
        open(200, jsonArray({rankedSessionJson(1, "9", true)}));
        QSignalSpy pushes(&env->container.read(navigatorProvider), &Navigator::pushRequested);
        viewModel->openDjProfile(0);
        QCOMPARE(pushes.size(), 1);
        QCOMPARE(pushes[0][0].toString(), u"DjProfileScreen"_s);
        QCOMPARE(pushes[0][1].toMap(), (QVariantMap{{u"djId"_s, qint64(9)}, {u"djUsername"_s, u"dj_nocturna"_s}}));
    }
};

QTEST_MAIN(TestTop10ViewModel)
#include "test_top10_view_model.moc"
