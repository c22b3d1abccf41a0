#include "core/core_providers.h"
#include "listening_fixtures.h"
#include "screen_fixture.h"

#include <QAccessible>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace sonovela;
using namespace sonovela::testing;

class TestInlineStarRating : public QObject, private ScreenFixture {
    Q_OBJECT

    QQuickItem *star(int value) { return findItem(screen, u"star"_s + QString::number(value)); }
    QString iconOf(int value) { return star(value)->property("iconName").toString(); }
    int litStars()
    {
        int lit = 0;
        for (int value = 1; value <= 10; ++value)
            lit += iconOf(value) == u"star"_s ? 1 : 0;
        return lit;
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(startScreens(Start::SignedIn));
        QVERIFY(showScreen(u"InlineStarRating"_s));
        screen->setProperty("sessionId", u"4"_s);
    }

    void cleanup() { finishScreens(); }

    void tenNamedStarsHoverChoiceAndSendButton()
    {
        for (int value = 1; value <= 10; ++value) {
            const QString name = QAccessible::queryAccessibleInterface(star(value))->text(QAccessible::Name);
            QCOMPARE(name, value == 1 ? u"1 estrella"_s : u"%1 estrellas"_s.arg(value));
        }
        QQuickItem *send = findItem(screen, u"sendVote"_s);
        QVERIFY(!send->isEnabled());
        QCOMPARE(send->property("accessibleName").toString(), u"Enviar Voto"_s);
        QVERIFY(!findItem(screen, u"ratingText"_s)->isVisible());
        QVERIFY2(controlsWithoutAccessibleName(screen).isEmpty(), qPrintable(controlsWithoutAccessibleName(screen).join(u", ")));

        click(harness->window(), star(3));
        QVERIFY(showsText(screen, u"3/10"_s));
        QVERIFY(send->isEnabled());
        QTest::mouseMove(harness->window(), star(8)->mapToScene(QPointF(10, 10)).toPoint());
        QTRY_COMPARE(litStars(), 8);
        QTest::mouseMove(harness->window(), QPoint(2, 2));
        QTRY_COMPARE(litStars(), 3);
        QCOMPARE(iconOf(3), u"star"_s);
        QCOMPARE(iconOf(4), u"star_border"_s);
    }

    void aFailedVoteBringsTheStarsBackWithTheChoice()
    {
        QSignalSpy messages(&env->container.read(messengerProvider), &Messenger::messageRequested);
        env->server.enqueue("POST", u"/sessions/4/vote"_s,
                            {.status = 500, .body = R"({"error":"Servidor caído"})", .held = true});
        click(harness->window(), star(10));
        click(harness->window(), findItem(screen, u"sendVote"_s));
        QTRY_VERIFY(findItem(screen, u"ratingSubmitting"_s)->isVisible());
        QVERIFY(!star(1)->isVisible());
        env->server.release();
        QTRY_VERIFY(star(1)->isVisible());
        QVERIFY(showsText(screen, u"10/10"_s));
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0][0].toString(), u"Error al enviar el voto: Exception: Servidor caído"_s);
    }
};

QTEST_MAIN(TestInlineStarRating)
#include "test_inline_star_rating.moc"
