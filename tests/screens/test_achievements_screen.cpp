#include "collective_fixtures.h"
#include "picture_log_spy.h"
#include "screen_fixture.h"
#include "service_test_support.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace sonovela;
using namespace sonovela::testing;

// The achievements grid on the real QML: lit cards with their picture or trophy, dimmed cards
// behind a padlock whose picture is never asked for.
class TestAchievementsScreen : public QObject, private ScreenFixture {
    Q_OBJECT

    QString iconUrl(const QString &path) const { return env->server.baseUrl().toString() + path; }

    QList<QQuickItem *> cards()
    {
        QQuickItem *grid = findItem(screen, u"achievementGrid"_s);
        QList<QQuickItem *> found;
        for (QQuickItem *cell : grid->property("contentItem").value<QQuickItem *>()->childItems()) {
            for (QQuickItem *child : cell->childItems()) {
                if (isOfType(child, u"AchievementCard") && cell->isVisible())
                    found << child;
            }
        }
        std::sort(found.begin(), found.end(), [](QQuickItem *a, QQuickItem *b) {
            const QPointF pa = a->mapToScene({0, 0});
            const QPointF pb = b->mapToScene({0, 0});
            return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
        });
        return found;
    }

    QString badgeIcon(QQuickItem *card)
    {
        QQuickItem *icon = findItem(card, u"achievementIcon"_s);
        return icon->isVisible() ? icon->property("name").toString() : QString();
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(startScreens([](TestEnvironment &fresh) { return fresh.startSignedIn(userJson(1, u"ana"_s)); }));
    }

    void cleanup() { finishScreens(); }

    void litAndLockedCardsInCatalogueOrder()
    {
        PictureLogSpy pictureLog;
        env->server.enqueue("GET", u"/icons/1.svg"_s, pictureAnswer());
        env->server.enqueue("GET", u"/icons/3.svg"_s, pictureAnswer());
        env->server.answer(
            "GET", u"/achievements"_s, 200,
            jsonArray({achievementJson(1, u"Primera escucha"_s, iconUrl(u"/icons/1.svg"_s)), achievementJson(2, u"Sin icono"_s),
                       achievementJson(3, u"Oído fino"_s, iconUrl(u"/icons/3.svg"_s)),
                       achievementJson(4, u"Roto"_s, iconUrl(u"/icons/missing.svg"_s))}));
        env->server.answer("GET", u"/achievements/my-unlocked"_s, 200,
                           jsonArray({achievementJson(1, u"Primera escucha"_s), achievementJson(2, u"Sin icono"_s),
                                      achievementJson(4, u"Roto"_s)}));
        showScreen(u"AchievementsScreen"_s);
        QVERIFY(screen);
        QVERIFY(showsText(screen, u"Mis Logros"_s));
        QTRY_COMPARE(cards().size(), 4);

        const QList<QQuickItem *> shown = cards();
        // Two columns; cells 0.8 as wide as tall.
        QCOMPARE(shown[0]->mapToScene({0, 0}).y(), shown[1]->mapToScene({0, 0}).y());
        QVERIFY(shown[2]->mapToScene({0, 0}).y() > shown[0]->mapToScene({0, 0}).y());
        QQuickItem *cell = shown[0]->parentItem();
        QCOMPARE(cell->width() / cell->height(), 0.8);

        QVERIFY(showsText(shown[0], u"Primera escucha"_s));
        QVERIFY(showsText(shown[0], u"Descripción de Primera escucha"_s));
        QTRY_VERIFY(findItem(shown[0], u"achievementPicture"_s)
                    && findItem(shown[0], u"achievementPicture"_s)->property("status").toInt() == 1);
        QCOMPARE(badgeIcon(shown[0]), QString());
        QCOMPARE(shown[0]->opacity(), 1.0);
        QCOMPARE(badgeIcon(shown[1]), u"emoji_events"_s);
        QCOMPARE(shown[2]->opacity(), 0.4);
        QCOMPARE(badgeIcon(shown[2]), u"lock"_s);
        QVERIFY(!findItem(shown[2], u"achievementPicture"_s));
        QTRY_COMPARE(badgeIcon(shown[3]), u"image_not_supported"_s);
        QTRY_COMPARE(pictureLog.lines(), QStringList{u"Error cargando icono de logro: "_s + iconUrl(u"/icons/missing.svg"_s)});

        // The locked card's picture was never asked for, although the others' were.
        QCOMPARE(env->server.requestsTo("GET", u"/icons/1.svg"_s).size(), 1);
        QCOMPARE(env->server.requestsTo("GET", u"/icons/missing.svg"_s).size(), 1);
        QVERIFY(env->server.requestsTo("GET", u"/icons/3.svg"_s).isEmpty());
    }

    // As many columns as cards of a comfortable width fit, centred; never fewer than two.
    void theGridHasAsManyColumnsAsFit_data()
    {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<int>("columns");
        QTest::newRow("narrowest window") << 400 << 2;
        QTest::newRow("first size") << 1000 << 2;
        QTest::newRow("laptop") << 1366 << 3;
        QTest::newRow("full HD") << 1920 << 5;
    }

    void theGridHasAsManyColumnsAsFit()
    {
        QFETCH(int, windowWidth);
        QFETCH(int, columns);
        QList<QByteArray> catalogue;
        for (int id = 1; id <= 6; ++id)
            catalogue << achievementJson(id, u"Logro %1"_s.arg(id));
        env->server.answer("GET", u"/achievements"_s, 200, jsonArray(catalogue));
        env->server.answer("GET", u"/achievements/my-unlocked"_s, 200, "[]");
        showScreen(u"AchievementsScreen"_s);
        QVERIFY(screen);
        harness->window()->resize(windowWidth, 700);
        QTRY_COMPARE(screen->width(), qreal(windowWidth));
        QTRY_COMPARE(cards().size(), 6);

        const QList<QQuickItem *> shown = cards();
        const qreal firstRow = shown[0]->mapToScene({0, 0}).y();
        QCOMPARE(shown[columns - 1]->mapToScene({0, 0}).y(), firstRow);
        QVERIFY(shown[columns]->mapToScene({0, 0}).y() > firstRow);
        const QQuickItem *grid = findItem(screen, u"achievementGrid"_s);
        QCOMPARE(grid->mapToScene(QPointF(grid->width() / 2, 0)).x(), windowWidth / 2.0);
        QVERIFY(grid->width() <= windowWidth);
    }

    void theEmptyCatalogueAndTheFailureReplaceTheGrid_data()
    {
        QTest::addColumn<int>("unlockedStatus");
        QTest::addColumn<QByteArray>("catalogue");
        QTest::addColumn<QString>("text");

        QTest::newRow("empty catalogue") << 200 << QByteArray("[]") << u"No hay logros disponibles en la plataforma todavía."_s;
        QTest::newRow("failing unlocked list")
            << 503 << jsonArray({achievementJson(1, u"Uno"_s)}) << u"Error: Exception: Servicio no disponible"_s;
    }

    void theEmptyCatalogueAndTheFailureReplaceTheGrid()
    {
        QFETCH(int, unlockedStatus);
        QFETCH(QByteArray, catalogue);
        QFETCH(QString, text);
        env->server.answer("GET", u"/achievements"_s, 200, catalogue);
        env->server.answer("GET", u"/achievements/my-unlocked"_s, unlockedStatus,
                           unlockedStatus == 200 ? jsonArray({achievementJson(1, u"Uno"_s)})
                                                 : QByteArray(R"({"error":"Servicio no disponible"})"));
        showScreen(u"AchievementsScreen"_s);
        QVERIFY(screen);

        QTRY_VERIFY(showsText(screen, text));
        QVERIFY(!findItem(screen, u"achievementGrid"_s)->isVisible());
    }
};

QTEST_MAIN(TestAchievementsScreen)
#include "test_achievements_screen.moc"
