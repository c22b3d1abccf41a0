#include "core/core_providers.h"
#include "features/my_lists/discovered_sessions_view_model.h"
#include "features/my_lists/my_lists_view_model.h"
#include "features/my_lists/pending_rating_sessions_view_model.h"
#include "features/my_lists/started_sessions_view_model.h"
#include "listening_fixtures.h"
#include "record_json_samples.h"
#include "service_test_support.h"
#include "services/player/player_notifier.h"
#include "widgets/inline_star_rating_view_model.h"

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace sonovela;
using namespace sonovela::testing;

namespace {

const QString startedPath = u"/users/me/sessions/started"_s;
const QString pendingPath = u"/users/me/sessions/pending-rating"_s;
const QString discoveredPath = u"/users/me/sessions/discovered"_s;

QByteArray startedSessionJson(int id, const QByteArray &genre, const QByteArray &progress)
{
    QByteArray session = anonymousSessionJson(id);
    return edited(session, {{u"genre"_s, genre}, {u"progress_ms"_s, progress}, {u"last_listened_at"_s, R"("2024-05-01")"}});
}

// A revealed session like the sample, with its own id, drive file "drive-<id>" and saved position.
QByteArray discoveredSessionJson(int id, const QByteArray &progress = "90000")
{
    return edited(samples::fullDetailedSession, {{u"id"_s, QByteArray::number(id)},
                                                 {u"drive_file_id"_s, "\"drive-" + QByteArray::number(id) + '"'},
                                                 {u"title"_s, "\"Set " + QByteArray::number(id) + '"'},
                                                 {u"progress_ms"_s, progress}});
}

QByteArray userJson(bool isDj)
{
    return edited(samples::fullUser, {{u"is_dj"_s, isDj ? "true" : "false"}});
}

QStringList sessionIdsOf(const QAbstractItemModel &model)
{
    QStringList ids;
    for (int row = 0; row < model.rowCount(); ++row)
        ids.append(model.index(row, 0).data(SessionListModel::SessionIdRole).toString());
    return ids;
}

} // namespace

// The lists hub and the discovered, started and pending lists, against the real controller and
// services over the fake server.
class TestMyListsViewModels : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<SessionListViewModel> list;
    std::unique_ptr<QAbstractItemModelTester> modelTester;

    PlayerNotifier &player() { return env->container.read(playerProvider); }

    // Opens a list whose first fetch answers `sessions` and any later one `refetched`.
    template<typename VM>
    VM *openList(const QString &path, const QList<QByteArray> &sessions,
                 const std::optional<QList<QByteArray>> &refetched = std::nullopt)
    {
        env->server.answer("GET", path, 200, jsonArray(sessions));
        if (refetched)
            env->server.answer("GET", path, 200, jsonArray(*refetched));
        auto viewModel = std::make_unique<VM>();
        VM *opened = viewModel.get();
        modelTester = std::make_unique<QAbstractItemModelTester>(opened->rows(),
                                                                 QAbstractItemModelTester::FailureReportingMode::QtTest);
        list = std::move(viewModel);
        list->attach(env->container);
        [&] { QTRY_COMPARE(list->status(), sessions.isEmpty() ? ListStatus::Empty : ListStatus::Ready); }();
        return opened;
    }

    // Plays `row` of the open list and waits until the player plays it, the saved position applied.
    void playRow(int row, const QList<PlayableItem> &playlist)
    {
        serveStreams(*env, playlist);
        const int sourcesBefore = int(env->audio->sources().size());
        list->play(row);
        QTRY_COMPARE(env->audio->sources().size(), sourcesBefore + 1);
        env->scheduler->advance(200ms); // the seek waits for the source to settle
        QTRY_VERIFY(player().state().isPlaying);
    }

private Q_SLOTS:
    void init()
    {
        env = std::make_unique<TestEnvironment>();
        env->requestTimeout = std::chrono::hours(1); // listening moves the clock
    }

    void cleanup()
    {
        list.reset();
        modelTester.reset();
        env.reset();
    }

    // --- The hub ---

    void theHubOffersTheDjEntryOnlyToADj_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("profile");
        QTest::addColumn<int>("djEntry");
        QTest::newRow("listener") << 200 << userJson(false) << int(ListStatus::Empty);
        QTest::newRow("DJ") << 200 << userJson(true) << int(ListStatus::Ready);
        QTest::newRow("profile refused") << 500 << QByteArray(R"({"error":"Caído"})") << int(ListStatus::Empty);
        QTest::newRow("malformed profile") << 200 << QByteArray(R"({"id":1})") << int(ListStatus::Empty);
    }

    void theHubOffersTheDjEntryOnlyToADj()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, profile);
        QFETCH(int, djEntry);
        // The start-up check asks first; the hub's own request gets the answer under test.
        QVERIFY(env->startSignedIn(userJson(false), {{.status = status, .body = profile, .held = true}}));

        MyListsViewModel hub;
        QSignalSpy changes(&hub, &MyListsViewModel::djEntryChanged);
        hub.attach(env->container);
        QTRY_COMPARE(env->server.requestsTo("GET", u"/profile/me"_s).size(), 2);
        QCOMPARE(hub.djEntryStatus(), ListStatus::Loading);

        env->server.release();
        QTRY_COMPARE(int(hub.djEntryStatus()), djEntry);
        QCOMPARE(changes.size(), 1);
    }

    void eachEntryOpensItsPage_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("screen");
        QTest::newRow("discovered") << int(MyListsViewModel::Discovered) << u"DiscoveredSessionsScreen"_s;
        QTest::newRow("started") << int(MyListsViewModel::Started) << u"StartedSessionsScreen"_s;
        QTest::newRow("pending") << int(MyListsViewModel::PendingRating) << u"PendingRatingSessionsScreen"_s;
        QTest::newRow("own DJ sessions") << int(MyListsViewModel::OwnDjSessions) << u"MyOwnDjSessionsScreen"_s;
    }

    void eachEntryOpensItsPage()
    {
        QFETCH(int, entry);
        QFETCH(QString, screen);
        QVERIFY(env->startSignedIn(userJson(true)));
        MyListsViewModel hub;
        hub.attach(env->container);
        QTRY_COMPARE(hub.djEntryStatus(), ListStatus::Ready);

        QSignalSpy pushes(&env->container.read(navigatorProvider), &Navigator::pushRequested);
        hub.open(MyListsViewModel::Entry(entry));
        QCOMPARE(pushes.size(), 1);
        QCOMPARE(pushes[0][0].toString(), screen);
        QCOMPARE(pushes[0][1].toMap(), QVariantMap());
    }

    void aListenerCannotOpenTheDjPage()
    {
        QVERIFY(env->startSignedIn(userJson(false)));
        MyListsViewModel hub;
        hub.attach(env->container);
        QTRY_COMPARE(hub.djEntryStatus(), ListStatus::Empty);
        QSignalSpy pushes(&env->container.read(navigatorProvider), &Navigator::pushRequested);
        hub.open(MyListsViewModel::OwnDjSessions);
        QCOMPARE(pushes.size(), 0);
    }

    // --- Loading, failure and empty, for each list ---

    void eachListShowsItsFailureOrItsEmptyState_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("expected");
        QTest::addColumn<QString>("errorText");
        const QByteArray refusal = R"({"error":"Base de datos caída"})";
        QTest::newRow("discovered, failed") << u"discovered"_s << 500 << refusal << int(ListStatus::Error)
                                            << u"Error al cargar sesiones descubiertas: Exception: Base de datos caída"_s;
        QTest::newRow("started, failed") << u"started"_s << 500 << refusal << int(ListStatus::Error)
                                         << u"Error al cargar sesiones empezadas: Exception: Base de datos caída"_s;
        QTest::newRow("pending, failed") << u"pending"_s << 500 << refusal << int(ListStatus::Error)
                                         << u"Error al cargar sesiones pendientes: Exception: Base de datos caída"_s;
        QTest::newRow("discovered, empty") << u"discovered"_s << 200 << QByteArray("[]") << int(ListStatus::Empty) << QString();
        QTest::newRow("started, empty") << u"started"_s << 200 << QByteArray("[]") << int(ListStatus::Empty) << QString();
        QTest::newRow("pending, empty") << u"pending"_s << 200 << QByteArray("[]") << int(ListStatus::Empty) << QString();
    }

    void eachListShowsItsFailureOrItsEmptyState()
    {
        QFETCH(QString, which);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, expected);
        QFETCH(QString, errorText);
        QVERIFY(env->startSignedIn());
        const QString path = which == u"discovered" ? discoveredPath : which == u"started" ? startedPath : pendingPath;
        env->server.enqueue("GET", path, {.status = status, .body = body, .held = true});
        if (which == u"discovered")
            list = std::make_unique<DiscoveredSessionsViewModel>();
        else if (which == u"started")
            list = std::make_unique<StartedSessionsViewModel>();
        else
            list = std::make_unique<PendingRatingSessionsViewModel>();
        list->attach(env->container);
        QTRY_COMPARE(env->server.requestsTo("GET", path).size(), 1);
        QCOMPARE(list->status(), ListStatus::Loading);

        env->server.release();
        QTRY_COMPARE(int(list->status()), expected);
        QCOMPARE(list->errorText(), errorText);
    }

    // --- The items each list hands to the player ---

    void startedItemsResumeAndCountTowardTheVote_data()
    {
        QTest::addColumn<QByteArray>("genre");
        QTest::addColumn<QByteArray>("progress");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QVariant>("progressExtra");
        QTest::newRow("position and genre") << QByteArray(R"("House")") << QByteArray("90000") << u"Género: House"_s
                                            << u"Progreso: 01:30"_s << QVariant(qint64(90000));
        QTest::newRow("no position") << QByteArray() << QByteArray() << QString() << u"Progreso: --:--"_s
                                     << QVariant::fromValue(nullptr);
        QTest::newRow("null position, empty genre")
            << QByteArray(R"("")") << QByteArray("null") << QString() << u"Progreso: --:--"_s << QVariant::fromValue(nullptr);
        QTest::newRow("past an hour") << QByteArray(R"("Techno")") << QByteArray("3930000") << u"Género: Techno"_s
                                      << u"Progreso: 01:05:30"_s << QVariant(qint64(3930000));
    }

    void startedItemsResumeAndCountTowardTheVote()
    {
        QFETCH(QByteArray, genre);
        QFETCH(QByteArray, progress);
        QFETCH(QString, subtitle);
        QFETCH(QString, detail);
        QFETCH(QVariant, progressExtra);
        QVERIFY(env->startSignedIn());
        auto *started = openList<StartedSessionsViewModel>(startedPath, {startedSessionJson(7, genre, progress)});
        const PlayableItem &item = started->rows()->playlist().first();
        QCOMPARE(item.id, u"7"_s);
        QCOMPARE(item.title, u"Sesión 7"_s);
        QCOMPARE(item.artist, u"Sesión Anónima"_s);
        QVERIFY(!item.artUri && !item.duration);
        const QVariantMap extras{{u"app_session_id"_s, u"7"_s},
                                 {u"drive_file_id"_s, u"drive-7"_s},
                                 {u"progress_ms"_s, progressExtra},
                                 {u"isFromDiscoverContext"_s, true}};
        QCOMPARE(item.extras, extras);
        const QModelIndex row = started->rows()->index(0);
        QCOMPARE(row.data(SessionRowsModel::SubtitleRole).toString(), subtitle);
        QCOMPARE(row.data(SessionRowsModel::DetailRole).toString(), detail);
    }

    void discoveredAndPendingItemsDoNotCountTowardAVote()
    {
        QVERIFY(env->startSignedIn());
        auto *discovered = openList<DiscoveredSessionsViewModel>(discoveredPath, {discoveredSessionJson(3)});
        const QVariantMap discoveredExtras{
            {u"app_session_id"_s, u"3"_s}, {u"drive_file_id"_s, u"drive-3"_s}, {u"progress_ms"_s, qint64(90000)}};
        QCOMPARE(discovered->rows()->playlist().first().extras, discoveredExtras);
        QCOMPARE(discovered->rows()->playlist().first().title, u"Set 3"_s);

        auto *pending = openList<PendingRatingSessionsViewModel>(
            pendingPath, {anonymousSessionJson(4, u"Ambient"_s), anonymousSessionJson(5), anonymousSessionJson(6, u""_s)});
        const QVariantMap pendingExtras{
            {u"app_session_id"_s, u"4"_s}, {u"drive_file_id"_s, u"drive-4"_s}, {u"progress_ms"_s, qint64(90000)}};
        QCOMPARE(pending->rows()->playlist().first().extras, pendingExtras);
        QCOMPARE(pending->rows()->playlist().first().artist, u"Sesión Anónima"_s);
        const auto genreOf = [pending](int row) {
            return pending->rows()->index(row).data(SessionRowsModel::SubtitleRole).toString();
        };
        QCOMPARE(genreOf(0), u"Ambient"_s);
        QCOMPARE(genreOf(1), u"Género no especificado"_s);
        QCOMPARE(genreOf(2), QString());
    }

    // --- Row playback ---

    void aStartedSessionResumesWithTheWholeListAndItsListeningCounts()
    {
        QVERIFY(env->startSignedIn());
        auto *started = openList<StartedSessionsViewModel>(
            startedPath, {startedSessionJson(1, {}, "30000"), startedSessionJson(2, {}, "90000")});
        playRow(1, started->rows()->playlist());
        QCOMPARE(player().state().currentSessionId, u"2"_s);
        QCOMPARE(player().state().currentPlaylist, started->rows()->playlist());
        QCOMPARE(player().state().currentIndex, 1);
        QCOMPARE(env->audio->seeks(), QList<Milliseconds>{90000ms});

        listenFor(*env, 10);
        QCOMPARE(player().state().currentSessionListenedDuration, 100s);
    }

    void aDiscoveredSessionResumesWithTheWholeListAndItsListeningDoesNotCount()
    {
        QVERIFY(env->startSignedIn());
        auto *discovered = openList<DiscoveredSessionsViewModel>(
            discoveredPath, {discoveredSessionJson(1), discoveredSessionJson(2), discoveredSessionJson(3, "null")});
        playRow(1, discovered->rows()->playlist());
        QCOMPARE(player().state().currentPlaylist, discovered->rows()->playlist());
        QCOMPARE(player().state().currentIndex, 1);
        QCOMPARE(env->audio->seeks(), QList<Milliseconds>{90000ms});
        listenFor(*env, 10);
        QCOMPARE(player().state().currentSessionListenedDuration, 90s);

        // A session without a saved position starts at its beginning.
        playRow(2, discovered->rows()->playlist());
        QCOMPARE(player().state().currentSessionId, u"3"_s);
        QCOMPARE(env->audio->seeks(), QList<Milliseconds>{90000ms});
    }

    void aPendingSessionPlaysAloneAndItsCardPausesAndResumes()
    {
        QVERIFY(env->startSignedIn());
        auto *pending = openList<PendingRatingSessionsViewModel>(pendingPath, {anonymousSessionJson(4), anonymousSessionJson(5)});
        playRow(1, pending->rows()->playlist());
        QCOMPARE(player().state().currentSessionId, u"5"_s);
        QCOMPARE(player().state().currentPlaylist, QList<PlayableItem>{pending->rows()->playlist()[1]});
        QCOMPARE(player().state().currentIndex, 0);
        QVERIFY(pending->rows()->index(1).data(SessionListModel::ShowsPauseRole).toBool());

        pending->play(1);
        QTRY_VERIFY(!player().state().isPlaying);
        QVERIFY(!pending->rows()->index(1).data(SessionListModel::ShowsPauseRole).toBool());
        pending->play(1);
        QTRY_VERIFY(player().state().isPlaying);
        QCOMPARE(env->server.requestsTo("GET", u"/sessions/stream_url/drive-5"_s).size(), 1);
        QCOMPARE(env->audio->sources().size(), 1);
    }

    void aVoteFromAPendingRowRefetchesTheListWithoutIt()
    {
        QVERIFY(env->startSignedIn());
        auto *pending = openList<PendingRatingSessionsViewModel>(
            pendingPath, {anonymousSessionJson(4), anonymousSessionJson(5), anonymousSessionJson(6)},
            QList<QByteArray>{anonymousSessionJson(4), anonymousSessionJson(6)});
        const QPersistentModelIndex lastRow(pending->rows()->index(2));
        QSignalSpy resets(pending->rows(), &QAbstractItemModel::modelReset);
        env->server.answer("POST", u"/sessions/5/vote"_s, 201, R"({"message":"ok"})");
        env->server.answer("GET", u"/sessions/5/details"_s, 200, detailsJson(5, u"Set 5"_s, u"kiko"_s, {}, false));

        InlineStarRatingViewModel rating;
        rating.attach(env->container);
        rating.setSessionId(u"5"_s);
        rating.select(9);
        rating.submit();

        QTRY_COMPARE(sessionIdsOf(*pending->rows()), (QStringList{u"4"_s, u"6"_s}));
        QCOMPARE(env->server.requestsTo("GET", pendingPath).size(), 2);
        // The row of session 6 moved up instead of being built anew.
        QCOMPARE(resets.size(), 0);
        QVERIFY(lastRow.isValid());
        QCOMPARE(lastRow.row(), 1);
        QVERIFY(!player().state().currentSessionId);
    }

    void theDjProfileOpensFromADiscoveredCard_data()
    {
        QTest::addColumn<QByteArray>("username");
        QTest::addColumn<QVariantMap>("arguments");
        QTest::newRow("named DJ") << QByteArray(R"("kiko")") << QVariantMap{{u"djId"_s, qint64(9)}, {u"djUsername"_s, u"kiko"_s}};
        QTest::newRow("DJ without a name") << QByteArray() << QVariantMap{{u"djId"_s, qint64(9)}};
    }

    void theDjProfileOpensFromADiscoveredCard()
    {
        QFETCH(QByteArray, username);
        QFETCH(QVariantMap, arguments);
        QVERIFY(env->startSignedIn());
        auto *discovered = openList<DiscoveredSessionsViewModel>(
            discoveredPath, {edited(discoveredSessionJson(1), {{u"dj_username"_s, username}})});
        QSignalSpy pushes(&env->container.read(navigatorProvider), &Navigator::pushRequested);
        discovered->openDjProfile(0);
        QCOMPARE(pushes.size(), 1);
        QCOMPARE(pushes[0][0].toString(), u"DjProfileScreen"_s);
        QCOMPARE(pushes[0][1].toMap(), arguments);
        QVERIFY(!player().state().currentSessionId);
    }
};

QTEST_MAIN(TestMyListsViewModels)
#include "test_my_lists_view_models.moc"
