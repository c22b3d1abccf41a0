#include "dj_fixtures.h"
#include "screen_fixture.h"
#include "service_test_support.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace sonovela;
using namespace sonovela::testing;

class TestMyOwnDjSessionsScreen : public QObject, private ScreenFixture {
    Q_OBJECT

    Subscription<std::optional<User>> profile;

    void show(const QList<QByteArray> &answers)
    {
        for (const QByteArray &answer : answers)
            env->server.answer("GET", ownSessionsPath, 200, answer);
        QVERIFY(showScreen(u"MyOwnDjSessionsScreen"_s));
    }

    QList<QQuickItem *> cards() const { return shownRows(findItem(screen, u"sessionList"_s)); }
    QQuickItem *inWindow(const QString &name) const { return findItem(harness->window(), name); }
    QObject *dialog() const { return findByType(screen, u"GenreDialog"); }

    void openGenreDialogOfCard(int card)
    {
        QTRY_VERIFY(cards().size() > card);
        click(harness->window(), findItem(cards()[card], u"editGenreButton"_s));
        QTRY_VERIFY(dialog() && dialog()->property("opened").toBool());
    }

    QString shownChoice(const QString &field) const { return inWindow(field)->property("displayText").toString(); }

    // What a pick in the drop-down does: the field shows the entry, then tells it was chosen.
    static void choose(QQuickItem *field, int index)
    {
        field->setProperty("currentIndex", index);
        QMetaObject::invokeMethod(field, "activated", Q_ARG(int, index));
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(startScreens([this](TestEnvironment &fresh) {
            return fresh.startSignedIn(ownDjProfileJson()) && holdLoadedProfile(fresh, profile);
        }));
    }

    // The screen goes first, then the profile it may watch, then the environment.
    void cleanup()
    {
        harness.reset();
        profile = {};
        finishScreens();
    }

    void cardsShowGenreAverageAndStatus()
    {
        show({jsonArray({ownSessionJson(7, u"Amanecer"_s, u"House / Deep House"_s),
                         ownSessionJson(8, u"Sin género"_s, std::nullopt, u"pending"_s)})});
        QVERIFY(showsText(screen, u"Mis Sesiones Sincronizadas"_s));
        QTRY_COMPARE(cards().size(), 2);
        QVERIFY(showsText(cards()[0], u"Amanecer"_s));
        QVERIFY(showsText(cards()[0], u"Género: House / Deep House"_s));
        QVERIFY(showsText(cards()[0], u"Media: 7.5 (12 votos)"_s));
        QVERIFY(showsText(cards()[0], u"Estado: processed"_s));
        QVERIFY(findItem(cards()[0], u"statusLine"_s)->property("font").value<QFont>().italic());
        QVERIFY(!findItem(cards()[0], u"byLine"_s)->isVisible());
        QVERIFY(findItem(cards()[0], u"leadingIcon"_s)->isVisible());
        QVERIFY(!findItem(cards()[0], u"djAvatar"_s)->isVisible());
        QVERIFY(!showsText(cards()[1], u"Género: "_s));
        QVERIFY(showsText(cards()[1], u"Estado: pending"_s));
        QVERIFY2(controlsWithoutAccessibleName(screen).isEmpty(), qPrintable(controlsWithoutAccessibleName(screen).join(u", ")));
        QCOMPARE(findItem(screen, u"syncButton"_s)->property("accessibleName").toString(), u"Sincronizar con Drive"_s);
        QCOMPARE(findItem(cards()[0], u"editGenreButton"_s)->property("accessibleName").toString(), u"Editar Género"_s);
    }

    // Like every list, the cards keep the reading width, centred, however wide the window grows.
    void cardsKeepTheReadingWidthInAWideWindow()
    {
        show({jsonArray({ownSessionJson(7, u"Amanecer"_s, u"House / Deep House"_s)})});
        harness->window()->resize(1920, 1080);
        QTRY_COMPARE(cards().size(), 1);
        QQuickItem *card = cards().first();
        QTRY_COMPARE(card->width(), 720.0);
        QCOMPARE(card->mapToScene(QPointF(card->width() / 2, 0)).x(), 960.0);
    }

    // The main genres' list opens inside the window, however late the chosen one, and the wheel
    // scrolls it back to the first.
    void theGenreListStaysInTheWindowAndScrollsWithTheWheel()
    {
        show({jsonArray({ownSessionJson(7, u"Amanecer"_s, u"Trap (Electronic) / Hybrid Trap"_s)})});
        openGenreDialogOfCard(0);
        QCOMPARE(shownChoice(u"mainGenreField"_s), u"Trap (Electronic)"_s);
        auto *popup = inWindow(u"mainGenreField"_s)->property("popup").value<QObject *>();
        QMetaObject::invokeMethod(popup, "open");
        QTRY_VERIFY(popup->property("opened").toBool());
        auto *list = popup->property("contentItem").value<QQuickItem *>();
        const QRectF shown = list->mapRectToScene(list->boundingRect());
        QVERIFY(shown.top() >= 0);
        QVERIFY(shown.bottom() <= harness->window()->height());
        QVERIFY(!list->property("atYBeginning").toBool());

        const QPoint middle = shown.center().toPoint();
        const qreal before = list->property("contentY").toReal();
        QWheelEvent wheel(middle, harness->window()->mapToGlobal(middle), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(harness->window(), &wheel);
        QTRY_VERIFY(list->property("contentY").toReal() < before);
        QVERIFY(dialog()->property("opened").toBool());
    }

    void emptyListAsksForASynchronisationWhichRefetches()
    {
        show({"[]", jsonArray({ownSessionJson(7, u"Importada"_s, {})})});
        env->server.answer("POST", djSyncPath, 200, "{}");
        QTRY_VERIFY(showsText(screen, u"Aún no has sincronizado ninguna sesión. Usa el botón de sincronizar."_s));
        click(harness->window(), findItem(screen, u"syncButton"_s));
        QTRY_COMPARE(cards().size(), 1);
        QVERIFY(showsText(cards()[0], u"Importada"_s));
        QCOMPARE(env->server.requestsTo("POST", djSyncPath).size(), 1);
    }

    void theGenreDialogSavesAndTheCardShowsTheNewGenre()
    {
        show({jsonArray({ownSessionJson(7, u"Amanecer"_s, u"House / Deep House"_s)}),
              jsonArray({ownSessionJson(7, u"Amanecer"_s, u"Techno"_s)})});
        env->server.answer("PATCH", u"/sessions/7"_s, 200,
                           R"({"message": "ok", "session": )" + ownSessionJson(7, u"Amanecer"_s, u"Techno"_s) + "}");
        openGenreDialogOfCard(0);
        QCOMPARE(dialog()->property("title").toString(), u"Seleccionar Género"_s);
        QCOMPARE(shownChoice(u"mainGenreField"_s), u"House"_s);
        QCOMPARE(shownChoice(u"subgenreField"_s), u"Deep House"_s);

        choose(inWindow(u"mainGenreField"_s), 1);
        QCOMPARE(shownChoice(u"mainGenreField"_s), u"Techno"_s);
        QTRY_COMPARE(shownChoice(u"subgenreField"_s), u"Elige un subgénero (opcional)"_s);
        QCOMPARE(inWindow(u"subgenreField"_s)->property("count").toInt(), 5);
        QVERIFY(inWindow(u"dialogConfirm"_s)->isEnabled());
        click(harness->window(), inWindow(u"dialogConfirm"_s));

        QTRY_VERIFY(!dialog());
        const QList<FakeHttpServer::Request> patches = env->server.requestsTo("PATCH", u"/sessions/7"_s);
        QCOMPARE(patches.size(), 1);
        QCOMPARE(jsonBody(patches[0]), jsonValue(R"({"genre": "Techno"})"));
        QTRY_VERIFY(showsText(cards()[0], u"Género: Techno"_s));
    }

    void withoutAGenreNothingIsChosenAndCancelSendsNothing()
    {
        show({jsonArray({ownSessionJson(8, u"Sin género"_s, std::nullopt)})});
        openGenreDialogOfCard(0);
        QCOMPARE(shownChoice(u"mainGenreField"_s), u"Elige un género"_s);
        QVERIFY(!inWindow(u"subgenreField"_s)->isVisible());
        QVERIFY(!inWindow(u"dialogConfirm"_s)->isEnabled());
        QVERIFY2(controlsWithoutAccessibleName(harness->window()->contentItem()).isEmpty(),
                 qPrintable(controlsWithoutAccessibleName(harness->window()->contentItem()).join(u", ")));

        click(harness->window(), inWindow(u"dialogCancel"_s));
        QTRY_VERIFY(!dialog());
        QCOMPARE(env->server.requestsTo("PATCH", u"/sessions/8"_s).size(), 0);
    }

    void aFailedSaveKeepsTheDialogWithItsChoices()
    {
        show({jsonArray({ownSessionJson(7, u"Amanecer"_s, u"House"_s)})});
        env->server.answer("PATCH", u"/sessions/7"_s, 500, R"({"error": "Error interno"})");
        openGenreDialogOfCard(0);
        choose(inWindow(u"subgenreField"_s), 2);
        QCOMPARE(shownChoice(u"subgenreField"_s), u"Progressive House"_s);
        click(harness->window(), inWindow(u"dialogConfirm"_s));
        QTRY_COMPARE(env->server.requestsTo("PATCH", u"/sessions/7"_s).size(), 1);
        QTRY_VERIFY(inWindow(u"dialogConfirm"_s)->isEnabled());
        QVERIFY(dialog() && dialog()->property("opened").toBool());
        QCOMPARE(shownChoice(u"mainGenreField"_s), u"House"_s);
        QCOMPARE(shownChoice(u"subgenreField"_s), u"Progressive House"_s);
    }
};

QTEST_MAIN(TestMyOwnDjSessionsScreen)
#include "test_my_own_dj_sessions_screen.moc"
