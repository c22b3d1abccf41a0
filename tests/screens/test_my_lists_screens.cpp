#include "core/core_providers.h"
#include "listening_fixtures.h"
#include "record_json_samples.h"
#include "screen_fixture.h"
#include "service_test_support.h"
#include "services/player/player_notifier.h"

#include <QAccessible>
#include <QFont>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace sonovela;
using namespace sonovela::testing;

namespace {

QByteArray userJson(bool isDj)
{
    return edited(samples::fullUser, {{u"is_dj"_s, isDj ? "true" : "false"}});
}

QByteArray discoveredSessionJson(int id, const QByteArray &username, const QByteArray &ownVote)
{
    return edited(samples::fullDetailedSession, {{u"id"_s, QByteArray::number(id)},
                                                 {u"drive_file_id"_s, "\"drive-" + QByteArray::number(id) + '"'},
                                                 {u"title"_s, "\"Set " + QByteArray::number(id) + '"'},
                                                 {u"dj_username"_s, username},
                                                 // No picture to load: the card shows the person icon.
                                                 {u"dj_profile_picture_url"_s, {}},
                                                 {u"user_given_rating"_s, ownVote}});
}

QString accessibleName(QQuickItem *item)
{
    return QAccessible::queryAccessibleInterface(item)->text(QAccessible::Name);
}

} // namespace

// The lists hub and its three pages on the real QML, offscreen.
class TestMyListsScreens : public QObject, private ScreenFixture {
    Q_OBJECT

    QQuickWindow *window() const { return harness->window(); }
    QList<QQuickItem *> rows() { return shownRows(findItem(screen, u"sessionList"_s)); }

    // Shows a list page whose first fetch gets `body` and any later one `refetched`.
    void showList(const QString &type, const QString &path, int status, const QByteArray &body, const QByteArray &refetched = {})
    {
        env->server.answer("GET", path, status, body);
        if (!refetched.isEmpty())
            env->server.answer("GET", path, 200, refetched);
        screen = harness->showScreen(type);
        QVERIFY(screen);
    }

private Q_SLOTS:
    void init() { QVERIFY(startScreens()); }
    void cleanup() { finishScreens(); }

    void theHubListsThreeEntriesForAListenerAndFourForADj_data()
    {
        QTest::addColumn<bool>("isDj");
        QTest::newRow("listener") << false;
        QTest::newRow("DJ") << true;
    }

    void theHubListsThreeEntriesForAListenerAndFourForADj()
    {
        QFETCH(bool, isDj);
        // The start-up check asks first; the hub's own request waits until released.
        QVERIFY(env->startSignedIn(userJson(false), {{.status = 200, .body = userJson(isDj), .held = true}}));
        screen = harness->showScreen(u"MyListsScreen"_s);
        QVERIFY(screen);
        QVERIFY(showsText(screen, u"Mis Listas"_s));
        QQuickItem *entries = findItem(screen, u"entryList"_s);
        QTRY_VERIFY(findItem(screen, u"profileLoading"_s)->isVisible());
        QCOMPARE(shownRows(entries).size(), 3);

        env->server.release();
        QTRY_VERIFY(!findItem(screen, u"profileLoading"_s)->isVisible());
        QTRY_COMPARE(shownRows(entries).size(), isDj ? 4 : 3);
        const QList<QQuickItem *> shown = shownRows(entries);
        QStringList labels{u"Sesiones Descubiertas (Votadas)"_s, u"Sesiones Empezadas"_s, u"Pendiente de Puntuar"_s};
        QStringList icons{u"star_border"_s, u"history"_s, u"pending_actions"_s};
        if (isDj) {
            labels << u"Mis Sesiones Propias (DJ)"_s;
            icons << u"mic"_s;
        }
        QCOMPARE(shown.size(), labels.size());
        for (int row = 0; row < shown.size(); ++row) {
            QCOMPARE(accessibleName(shown[row]), labels[row]);
            QCOMPARE(findItem(shown[row], u"entryIcon"_s)->property("name").toString(), icons[row]);
        }

        QSignalSpy pushes(&env->container.read(navigatorProvider), &Navigator::pushRequested);
        click(window(), shown.last());
        QCOMPARE(pushes.size(), 1);
        QCOMPARE(pushes[0][0].toString(), isDj ? u"MyOwnDjSessionsScreen"_s : u"PendingRatingSessionsScreen"_s);
    }

    void theHubIsUsableWithTheKeyboard()
    {
        QVERIFY(env->startSignedIn(userJson(false)));
        screen = harness->showScreen(u"MyListsScreen"_s);
        QVERIFY(screen);
        QSignalSpy pushes(&env->container.read(navigatorProvider), &Navigator::pushRequested);
        QTest::keyClick(window(), Qt::Key_Down);
        QTest::keyClick(window(), Qt::Key_Return);
        QCOMPARE(pushes.size(), 1);
        QCOMPARE(pushes[0][0].toString(), u"StartedSessionsScreen"_s);
    }

    void aDiscoveredCardShowsItsLinesPlaysAndOpensTheDjProfile()
    {
        QVERIFY(env->startSignedIn());
        showList(u"DiscoveredSessionsScreen"_s, u"/users/me/sessions/discovered"_s, 200,
                 jsonArray({discoveredSessionJson(1, R"("kiko")", "8"), discoveredSessionJson(2, {}, {})}));
        QVERIFY(showsText(screen, u"Sesiones Descubiertas"_s));
        QTRY_COMPARE(rows().size(), 2);
        QQuickItem *first = rows()[0];
        QQuickItem *second = rows()[1];
        for (const QString &line :
             {u"Set 1"_s, u"Por: kiko"_s, u"Género: House / Deep House"_s, u"Media: 7.5 (12 votos)"_s, u"Tu voto: 8 estrellas"_s})
            QVERIFY2(showsText(first, line), qPrintable(line));
        QVERIFY(showsText(second, u"Por: DJ Desconocido"_s));
        QVERIFY(!findItem(second, u"ownVoteLine"_s)->isVisible());
        QCOMPARE(accessibleName(findItem(first, u"djAvatar"_s)), u"Ver perfil de kiko"_s);
        QCOMPARE(accessibleName(findItem(first, u"rowPlayButton"_s)), u"Reproducir"_s);
        QCOMPARE(accessibleName(findItem(screen, u"backButton"_s)), u"Volver"_s);
        QVERIFY2(controlsWithoutAccessibleName(screen).isEmpty(), qPrintable(controlsWithoutAccessibleName(screen).join(u", ")));

        // The avatar and the "Por: " line open the DJ's profile; the rest of the card plays.
        QSignalSpy pushes(&env->container.read(navigatorProvider), &Navigator::pushRequested);
        click(window(), findItem(first, u"djAvatar"_s));
        click(window(), findItem(second, u"byLineLink"_s));
        QCOMPARE(pushes.size(), 2);
        QCOMPARE(pushes[0][1].toMap(), (QVariantMap{{u"djId"_s, qint64(9)}, {u"djUsername"_s, u"kiko"_s}}));
        QCOMPARE(pushes[1][1].toMap(), (QVariantMap{{u"djId"_s, qint64(9)}}));
        QVERIFY(!env->container.read(playerProvider).state().currentSessionId);

        const QList<PlayableItem> playlist = {revealedItem(1, u"kiko"_s), revealedItem(2, u"DJ Desconocido"_s)};
        serveStreams(*env, playlist);
        click(window(), findItem(second, u"cardTitle"_s));
        QTRY_COMPARE(env->container.read(playerProvider).state().currentSessionId, u"2"_s);
        env->scheduler->advance(std::chrono::milliseconds(200));
        QTRY_VERIFY(env->container.read(playerProvider).state().isPlaying);
        QTRY_COMPARE(accessibleName(findItem(second, u"rowPlayButton"_s)), u"Pausar"_s);
        QCOMPARE(findItem(second, u"rowPlayButton"_s)->property("iconName").toString(), u"pause_circle_filled"_s);
        click(window(), findItem(second, u"rowPlayButton"_s));
        QTRY_VERIFY(!env->container.read(playerProvider).state().isPlaying);

        // Past its text the "Por: " line is the card's: it plays.
        QQuickItem *byLine = findItem(first, u"byLine"_s);
        QTest::mouseClick(window(), Qt::LeftButton, {},
                          byLine->mapToScene(QPointF(byLine->width() - 4, byLine->height() / 2)).toPoint());
        QTRY_COMPARE(env->container.read(playerProvider).state().currentSessionId, u"1"_s);
        QCOMPARE(pushes.size(), 2);
        env->scheduler->advance(std::chrono::milliseconds(200));
        QTRY_VERIFY(env->container.read(playerProvider).state().isPlaying);

        QSignalSpy pops(&env->container.read(navigatorProvider), &Navigator::popRequested);
        click(window(), findItem(screen, u"backButton"_s));
        QCOMPARE(pops.size(), 1);
    }

    // A second card tapped while the first one's stream address is still on its way is dropped: the
    // first plays and shows it once its answer comes; the second card plays when tapped again.
    void aCardTappedWhileAnotherStartsIsDropped()
    {
        QVERIFY(env->startSignedIn());
        showList(u"DiscoveredSessionsScreen"_s, u"/users/me/sessions/discovered"_s, 200,
                 jsonArray({discoveredSessionJson(1, R"("kiko")", "8"), discoveredSessionJson(2, R"("kiko")", {})}));
        QTRY_COMPARE(rows().size(), 2);
        serveStreams(*env, {revealedItem(1, u"kiko"_s), revealedItem(2, u"kiko"_s)});
        const QString firstAddress = u"/sessions/stream_url/drive-1"_s;
        const QString secondAddress = u"/sessions/stream_url/drive-2"_s;
        env->server.answerAfterRelease("GET", firstAddress, 200,
                                       R"({"stream_url":")" + streamUrlOf(u"drive-1"_s).toEncoded() + R"("})");
        const PlayerNotifier &player = env->container.read(playerProvider);

        click(window(), findItem(rows()[0], u"cardTitle"_s));
        QTRY_COMPARE(env->server.requestsTo("GET", firstAddress).size(), 1);
        click(window(), findItem(rows()[1], u"cardTitle"_s));
        env->server.release();
        QTRY_COMPARE(player.state().currentSessionId, u"1"_s);
        env->scheduler->advance(std::chrono::milliseconds(200));
        QTRY_VERIFY(player.state().isPlaying);
        QVERIFY(env->requestsEnded());

        QCOMPARE(player.state().currentSessionId, u"1"_s);
        QVERIFY(env->server.requestsTo("GET", secondAddress).isEmpty());
        QCOMPARE(env->audio->sources(), QList<QUrl>{streamUrlOf(u"drive-1"_s)});
        QTRY_COMPARE(accessibleName(findItem(rows()[0], u"rowPlayButton"_s)), u"Pausar"_s);
        QCOMPARE(accessibleName(findItem(rows()[1], u"rowPlayButton"_s)), u"Reproducir"_s);

        click(window(), findItem(rows()[1], u"cardTitle"_s));
        QTRY_COMPARE(player.state().currentSessionId, u"2"_s);
        env->scheduler->advance(std::chrono::milliseconds(200));
        QTRY_VERIFY(player.state().isPlaying);
        QCOMPARE(env->server.requestsTo("GET", secondAddress).size(), 1);
        QTRY_COMPARE(accessibleName(findItem(rows()[1], u"rowPlayButton"_s)), u"Pausar"_s);
        QCOMPARE(accessibleName(findItem(rows()[0], u"rowPlayButton"_s)), u"Reproducir"_s);
    }

    void enterPlaysTheCardThatHasTheKeyboard()
    {
        QVERIFY(env->startSignedIn());
        showList(u"DiscoveredSessionsScreen"_s, u"/users/me/sessions/discovered"_s, 200,
                 jsonArray({discoveredSessionJson(1, R"("kiko")", "8"), discoveredSessionJson(2, R"("kiko")", {})}));
        QTRY_COMPARE(rows().size(), 2);
        serveStreams(*env, {revealedItem(1, u"kiko"_s), revealedItem(2, u"kiko"_s)});
        // Tab enters the list at its first card, the arrows reach the last one (they stop there),
        // Enter plays it.
        for (int presses = 0; presses < 5 && window()->activeFocusItem() != rows()[0]; ++presses)
            QTest::keyClick(window(), Qt::Key_Tab);
        QCOMPARE(window()->activeFocusItem(), rows()[0]);
        QTest::keyClick(window(), Qt::Key_Down);
        QTest::keyClick(window(), Qt::Key_Down);
        QCOMPARE(window()->activeFocusItem(), rows()[1]);
        QTest::keyClick(window(), Qt::Key_Return);
        QTRY_COMPARE(env->container.read(playerProvider).state().currentSessionId, u"2"_s);
        env->scheduler->advance(std::chrono::milliseconds(200));
        QTRY_VERIFY(env->container.read(playerProvider).state().isPlaying);
    }

    void aStartedCardShowsTheSavedPositionInFiraCode()
    {
        QVERIFY(env->startSignedIn());
        const QByteArray started = edited(anonymousSessionJson(3, u"Techno"_s), {{u"progress_ms"_s, "3930000"}});
        showList(u"StartedSessionsScreen"_s, u"/users/me/sessions/started"_s, 200, jsonArray({started}));
        QVERIFY(showsText(screen, u"Sesiones Empezadas"_s));
        QTRY_COMPARE(rows().size(), 1);
        QQuickItem *card = rows()[0];
        QVERIFY(showsText(card, u"Sesión 3"_s));
        QVERIFY(showsText(card, u"Género: Techno"_s));
        QQuickItem *progress = findItem(card, u"progressLine"_s);
        QCOMPARE(progress->property("text").toString(), u"Progreso: 01:05:30"_s);
        QCOMPARE(progress->property("font").value<QFont>().family(), u"Fira Code"_s);
        QCOMPARE(findItem(card, u"leadingIcon"_s)->property("name").toString(), u"history"_s);
        QVERIFY(!findItem(card, u"djAvatar"_s)->isVisible());
        QVERIFY(!findItem(card, u"byLine"_s)->isVisible());
        QVERIFY2(controlsWithoutAccessibleName(screen).isEmpty(), qPrintable(controlsWithoutAccessibleName(screen).join(u", ")));
    }

    void eachPageShowsItsEmptyTextOrItsFailure_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("text");
        QTest::newRow("discovered, empty")
            << u"DiscoveredSessionsScreen"_s << u"/users/me/sessions/discovered"_s << 200
            << u"Aún no has descubierto (votado) ninguna sesión. ¡Explora la sección \"Descubrir\"!"_s;
        QTest::newRow("started, empty") << u"StartedSessionsScreen"_s << u"/users/me/sessions/started"_s << 200
                                        << u"No tienes sesiones empezadas. ¡Comienza a escuchar algo en \"Descubrir\"!"_s;
        QTest::newRow("pending, empty") << u"PendingRatingSessionsScreen"_s << u"/users/me/sessions/pending-rating"_s << 200
                                        << u"No tienes sesiones pendientes de puntuar.\n¡Genial, estás al día!"_s;
        QTest::newRow("started, failed") << u"StartedSessionsScreen"_s << u"/users/me/sessions/started"_s << 500
                                         << u"Error al cargar sesiones empezadas: Exception: Caído"_s;
    }

    void eachPageShowsItsEmptyTextOrItsFailure()
    {
        QFETCH(QString, type);
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QString, text);
        QVERIFY(env->startSignedIn());
        showList(type, path, status, status == 200 ? QByteArray("[]") : QByteArray(R"({"error":"Caído"})"));
        QTRY_VERIFY(showsText(screen, text));
        QVERIFY(!findItem(screen, u"sessionList"_s)->isVisible());
    }

    void aPendingCardKeepsItsStarsWhenAnotherLeavesTheList()
    {
        QVERIFY(env->startSignedIn());
        showList(u"PendingRatingSessionsScreen"_s, u"/users/me/sessions/pending-rating"_s, 200,
                 jsonArray({anonymousSessionJson(4, u"Ambient"_s), anonymousSessionJson(5), anonymousSessionJson(6)}),
                 jsonArray({anonymousSessionJson(4, u"Ambient"_s), anonymousSessionJson(6)}));
        QVERIFY(showsText(screen, u"Pendiente de Puntuar"_s));
        QTRY_COMPARE(rows().size(), 3);
        QVERIFY(showsText(rows()[0], u"Ambient"_s));
        QVERIFY(showsText(rows()[1], u"Género no especificado"_s));
        QVERIFY2(controlsWithoutAccessibleName(screen).isEmpty(), qPrintable(controlsWithoutAccessibleName(screen).join(u", ")));

        QPointer<QQuickItem> ratingOf6 = findItem(screen, u"rating_6"_s);
        click(window(), findItem(ratingOf6, u"star3"_s));
        QQuickItem *ratingOf5 = findItem(screen, u"rating_5"_s);
        click(window(), findItem(ratingOf5, u"star8"_s));
        env->server.answer("POST", u"/sessions/5/vote"_s, 201, R"({"message":"ok"})");
        env->server.answer("GET", u"/sessions/5/details"_s, 200, detailsJson(5, u"Set 5"_s, u"kiko"_s, {}, false));
        click(window(), findItem(ratingOf5, u"sendVote"_s));

        QTRY_COMPARE(rows().size(), 2);
        QTRY_VERIFY(showsText(rows()[1], u"Sesión 6"_s));
        QVERIFY(ratingOf6);
        QCOMPARE(findItem(rows()[1], u"rating_6"_s), ratingOf6.data());
        QVERIFY(showsText(ratingOf6, u"3/10"_s));
        QVERIFY(!findItem(findItem(screen, u"rating_4"_s), u"ratingText"_s)->isVisible());
        // Voting for a session that is not playing leaves the player alone.
        QVERIFY(!env->container.read(playerProvider).state().currentSessionId);
    }

    void aPendingCardPlaysItsSessionAlone()
    {
        QVERIFY(env->startSignedIn());
        showList(u"PendingRatingSessionsScreen"_s, u"/users/me/sessions/pending-rating"_s, 200,
                 jsonArray({anonymousSessionJson(4), anonymousSessionJson(5)}));
        QTRY_COMPARE(rows().size(), 2);
        serveStreams(*env, {anonymousItem(4), anonymousItem(5)});
        QQuickItem *card = rows()[1];
        click(window(), findItem(card, u"cardTitle"_s));
        QTRY_COMPARE(env->container.read(playerProvider).state().currentSessionId, u"5"_s);
        env->scheduler->advance(std::chrono::milliseconds(200));
        QTRY_VERIFY(env->container.read(playerProvider).state().isPlaying);
        QCOMPARE(env->container.read(playerProvider).state().currentPlaylist.size(), 1);
        QTRY_COMPARE(findItem(card, u"statusMark"_s)->property("name").toString(), u"pause_circle_filled"_s);
    }

    // The rating takes its own taps, also where nothing in it answers: the send button before a
    // choice, the gaps, the spinner while the vote goes out.
    void tapsOnAPendingCardsRatingNeverPlayIt()
    {
        QVERIFY(env->startSignedIn());
        showList(u"PendingRatingSessionsScreen"_s, u"/users/me/sessions/pending-rating"_s, 200,
                 jsonArray({anonymousSessionJson(4), anonymousSessionJson(5)}));
        QTRY_COMPARE(rows().size(), 2);
        serveStreams(*env, {anonymousItem(4), anonymousItem(5)});
        QQuickItem *rating = findItem(screen, u"rating_4"_s);
        QQuickItem *send = findItem(rating, u"sendVote"_s);
        QVERIFY(!send->isEnabled());
        click(window(), send);
        QQuickItem *label = findItem(rating, u"ratingText"_s);
        click(window(), findItem(rating, u"star3"_s));
        QTRY_VERIFY(label->isVisible());
        click(window(), label);

        env->server.enqueue("POST", u"/sessions/4/vote"_s, {.status = 201, .body = R"({"message":"ok"})", .held = true});
        click(window(), send);
        QQuickItem *spinner = findItem(rating, u"ratingSubmitting"_s);
        QTRY_VERIFY(spinner->isVisible());
        click(window(), spinner);

        // The other card's tap is heard, and no stream of session 4 was asked for before it.
        click(window(), findItem(rows()[1], u"cardTitle"_s));
        QTRY_COMPARE(env->container.read(playerProvider).state().currentSessionId, u"5"_s);
        QVERIFY(env->server.requestsTo("GET", u"/sessions/stream_url/drive-4"_s).isEmpty());
        env->scheduler->advance(std::chrono::milliseconds(200));
        QTRY_VERIFY(env->container.read(playerProvider).state().isPlaying);
    }
};

QTEST_MAIN(TestMyListsScreens)
#include "test_my_lists_screens.moc"
