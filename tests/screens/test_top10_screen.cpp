#include "core/core_providers.h"
#include "listening_fixtures.h"
#include "record_json_samples.h"
#include "screen_fixture.h"
#include "service_test_support.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace sonovela;
using namespace sonovela::testing;

namespace {

QByteArray rankedSessionJson(int id, const QByteArray &ownVote)
{
    return edited(samples::fullDetailedSession, {{u"id"_s, QByteArray::number(id)},
                                                 {u"title"_s, "\"Set " + QByteArray::number(id) + '"'},
                                                 {u"dj_profile_picture_url"_s, {}},
                                                 {u"user_given_rating"_s, ownVote}});
}

} // namespace

// The TOP 10 tab on the real QML, offscreen.
class TestTop10Screen : public QObject, private ScreenFixture {
    Q_OBJECT

    void show(int status, const QByteArray &body)
    {
        env->server.answer("GET", u"/sessions/top10"_s, status, body);
        showScreen(u"Top10Screen"_s);
        QVERIFY(screen);
    }
    QList<QQuickItem *> cards() { return shownRows(findItem(screen, u"sessionList"_s)); }

private Q_SLOTS:
    void init() { QVERIFY(startScreens(Start::SignedIn)); }

    void cleanup() { finishScreens(); }

    void ranksTheCardsInTheServersOrder()
    {
        show(200, jsonArray({rankedSessionJson(8, "9"), rankedSessionJson(3, {}), rankedSessionJson(5, {})}));
        QCOMPARE(screen->property("title").toString(), u"TOP 10"_s);
        QVERIFY(showsText(screen, u"🏆 TOP 10 Sesiones"_s));
        QTRY_COMPARE(cards().size(), 3);
        const QStringList titles{u"Set 8"_s, u"Set 3"_s, u"Set 5"_s};
        for (int row = 0; row < 3; ++row) {
            QCOMPARE(findItem(cards()[row], u"rankLabel"_s)->property("text").toString(), u"#%1"_s.arg(row + 1));
            QVERIFY(showsText(cards()[row], titles[row]));
        }
        QVERIFY(showsText(cards()[0], u"Tu voto: 9 estrellas"_s));
        QVERIFY(showsText(cards()[0], u"Media: 7.5 (12 votos)"_s));
        QVERIFY(!findItem(cards()[1], u"ownVoteLine"_s)->isVisible());
        QCOMPARE(findItem(cards()[0], u"djAvatar"_s)->width(), 36.0);
        QVERIFY2(controlsWithoutAccessibleName(screen).isEmpty(), qPrintable(controlsWithoutAccessibleName(screen).join(u", ")));

        QSignalSpy pushes(&env->container.read(navigatorProvider), &Navigator::pushRequested);
        click(harness->window(), findItem(cards()[2], u"byLineLink"_s));
        QCOMPARE(pushes.size(), 1);
        QCOMPARE(pushes[0][0].toString(), u"DjProfileScreen"_s);
        QCOMPARE(pushes[0][1].toMap(), (QVariantMap{{u"djId"_s, qint64(9)}, {u"djUsername"_s, u"dj_nocturna"_s}}));
    }

    void showsTheEmptyTextOrTheFailure_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << 200 << QByteArray("[]")
                               << u"Aún no hay suficientes datos para generar un TOP 10. ¡Sigue votando!"_s;
        QTest::newRow("failure") << 500 << QByteArray(R"({"error":"Caído"})") << u"Error al cargar el TOP 10: Exception: Caído"_s;
    }

    void showsTheEmptyTextOrTheFailure()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        show(status, body);
        QTRY_VERIFY(showsText(screen, text));
        QVERIFY(!findItem(screen, u"sessionList"_s)->isVisible());
    }
};

QTEST_MAIN(TestTop10Screen)
#include "test_top10_screen.moc"
