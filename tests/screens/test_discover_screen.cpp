#include "listening_fixtures.h"
#include "screen_fixture.h"
#include "service_test_support.h"
#include "services/player/player_notifier.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace sonovela;
using namespace sonovela::testing;

class TestDiscoverScreen : public QObject, private ScreenFixture {
    Q_OBJECT

    void show(int status, const QByteArray &body)
    {
        env->server.answer("GET", u"/sessions"_s, status, body);
        QVERIFY(showScreen(u"DiscoverScreen"_s));
    }

    QList<QQuickItem *> rows() { return shownRows(findItem(screen, u"sessionList"_s)); }

private Q_SLOTS:
    void init() { QVERIFY(startScreens(Start::SignedIn)); }

    void cleanup() { finishScreens(); }

    void showsTheSessionsAndARowFollowsThePlayer()
    {
        show(200, jsonArray({anonymousSessionJson(1, u"House"_s), anonymousSessionJson(2)}));
        QVERIFY(showsText(screen, u"Descubrir Sesiones"_s));
        QTRY_COMPARE(rows().size(), 2);
        QVERIFY(showsText(rows()[0], u"Sesión 1"_s));
        QVERIFY(showsText(rows()[0], u"Género: House"_s));
        QVERIFY(showsText(rows()[1], u"Sesión 2"_s));
        QVERIFY(!showsText(rows()[1], u"Género: "_s));
        QCOMPARE(findItem(rows()[0], u"rowLeadingIcon"_s)->property("name").toString(), u"play_circle_outline"_s);
        QVERIFY2(controlsWithoutAccessibleName(screen).isEmpty(), qPrintable(controlsWithoutAccessibleName(screen).join(u", ")));

        serveStreams(*env, {anonymousItem(1), anonymousItem(2)});
        click(harness->window(), rows()[1]);
        QTRY_VERIFY(env->container.read(playerProvider).state().isPlaying);
        QCOMPARE(findItem(rows()[1], u"rowLeadingIcon"_s)->property("name").toString(), u"pause_circle_filled"_s);
        QCOMPARE(findItem(rows()[0], u"rowLeadingIcon"_s)->property("name").toString(), u"play_circle_outline"_s);
        QVERIFY(!findItem(rows()[1], u"rowLoading"_s)->isVisible());
    }

    void rowsKeepAReadingWidthCentredInAWideWindow()
    {
        show(200, jsonArray({anonymousSessionJson(1), anonymousSessionJson(2)}));
        harness->window()->resize(1920, 1080);
        QTRY_COMPARE(screen->width(), 1920.0);
        QTRY_COMPARE(rows().size(), 2);
        for (QQuickItem *row : rows()) {
            const QRectF box = row->mapRectToScene(QRectF(0, 0, row->width(), row->height()));
            QCOMPARE(box.width(), 720.0);
            QCOMPARE(box.center().x(), 960.0);
        }
        // A narrow window gives the rows all of its width.
        harness->window()->resize(400, 700);
        QTRY_COMPARE(rows().first()->width(), 400.0);
        QCOMPARE(rows().first()->mapToScene(QPointF(0, 0)).x(), 0.0);
    }

    void showsTheEmptyTextOrTheFailure_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("offersRetry");
        QTest::newRow("empty") << 200 << QByteArray("[]")
                               << u"No hay nuevas sesiones para descubrir por ahora. ¡Vuelve más tarde!"_s << false;
        QTest::newRow("failure") << 503 << QByteArray(R"({"msg":"Mantenimiento"})")
                                 << u"Error al cargar sesiones: Exception: Mantenimiento"_s << true;
    }

    void showsTheEmptyTextOrTheFailure()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        QFETCH(bool, offersRetry);
        show(status, body);
        QTRY_VERIFY(showsText(screen, text));
        QVERIFY(!findItem(screen, u"sessionList"_s)->isVisible());
        QVERIFY(!findItem(screen, u"listLoading"_s)->isVisible());
        QCOMPARE(findItem(screen, u"retryButton"_s)->isVisible(), offersRetry);
    }

    void retryAfterAFailureAsksAgainAndShowsTheSessions()
    {
        env->server.answer("GET", u"/sessions"_s, 503, R"({"msg":"Mantenimiento"})");
        show(200, jsonArray({anonymousSessionJson(1)}));
        QTRY_VERIFY(showsText(screen, u"Error al cargar sesiones: Exception: Mantenimiento"_s));
        const qsizetype asked = env->server.requestsTo("GET", u"/sessions"_s).size();
        QQuickItem *retry = findItem(screen, u"retryButton"_s);
        QVERIFY(showsText(retry, u"Reintentar"_s));

        click(harness->window(), retry);
        QTRY_COMPARE(rows().size(), 1);
        QCOMPARE(env->server.requestsTo("GET", u"/sessions"_s).size(), asked + 1);
        QVERIFY(showsText(rows()[0], u"Sesión 1"_s));
        QVERIFY(!findItem(screen, u"listMessage"_s)->isVisible());
        QVERIFY(!retry->isVisible());
    }
};

QTEST_MAIN(TestDiscoverScreen)
#include "test_discover_screen.moc"
