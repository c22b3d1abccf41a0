#include "screen_fixture.h"
#include "test_environment.h"

#include <QColor>
#include <QQmlComponent>
#include <QQmlProperty>
#include <QQuickItem>
#include <QTest>

#include <chrono>
#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace sonovela;
using namespace sonovela::testing;

class TestStatusScreens : public QObject, private ScreenFixture {
    Q_OBJECT

private Q_SLOTS:
    void init() { QVERIFY(startScreens()); }

    void cleanup() { finishScreens(); }

    void loadingScreenShowsAProgressIndicatorAboveItsText()
    {
        QVERIFY(showScreen(u"InitialLoadingScreen"_s));
        QVERIFY(showsText(screen, u"Verificando estado..."_s));
        QObject *indicator = findByType(screen, u"BusyIndicator");
        QVERIFY(indicator);
        QVERIFY(indicator->property("running").toBool());
        QVERIFY(isOfType(screen, u"AnimatedGradientBackground"));
    }

    // A page's first frame draws it directly; from the next one on it is kept in a layer of its own.
    void aBackdropKeepsItsPageInALayerOnceItHasBeenShown()
    {
        QVERIFY(showScreen(u"InitialLoadingScreen"_s));
        QQmlComponent component(qmlEngine(screen));
        component.setData("import Sonovela\nAnimatedGradientBackground { anchors.fill: parent }", QUrl());
        std::unique_ptr<QQuickItem> backdrop(qobject_cast<QQuickItem *>(component.create()));
        QVERIFY2(backdrop, qPrintable(component.errorString()));
        backdrop->setParentItem(screen);
        const auto drawsIntoALayer = [&] {
            return QQmlProperty::read(backdrop->findChild<QObject *>(u"backdropContent"_s), u"layer.enabled"_s).toBool();
        };
        QVERIFY(!drawsIntoALayer());
        QTRY_VERIFY(drawsIntoALayer());
    }

    // What the backdrop draws, at the corners and the centre (away from the page's text): at 0 s the
    // gradient runs from the top-left corner to the bottom-right one, at 5 s from the top-right corner
    // to the bottom-left one, at 10 s from the bottom-right one to the top-left one.
    void theBackdropDrawsItsGradientBetweenTheTurningCorners()
    {
        QVERIFY(showScreen(u"InitialLoadingScreen"_s));
        const QColor start(0x1A, 0x0F, 0x3B);
        const QColor middle(0x12, 0x12, 0x12);
        const QColor end(0x2E, 0x10, 0x33);
        const auto at = [this](qreal x, qreal y) {
            const QPointF inside(x * (screen->width() - 3) + 1, y * (screen->height() - 3) + 1);
            return harness->window()->grabWindow().pixelColor(screen->mapToScene(inside).toPoint());
        };
        const auto near = [](const QColor &shown, const QColor &expected) {
            const bool close = std::abs(shown.red() - expected.red()) <= 2 && std::abs(shown.green() - expected.green()) <= 2
                               && std::abs(shown.blue() - expected.blue()) <= 2;
            if (!close)
                qWarning() << "shown" << shown.name() << "expected" << expected.name();
            return close;
        };
        QTRY_VERIFY(near(at(0, 0), start));
        QVERIFY(near(at(1, 1), end));
        // Half way along the axis: the line through the centre across the axis, near the top edge.
        const qreal w = screen->width();
        const qreal h = screen->height();
        const qreal acrossX = w / 2 + h * (h / 2 - 4) / w;
        QVERIFY2(acrossX < w - 1, "a window wider than high");
        const QPoint halfWay = screen->mapToScene(QPointF(acrossX, 4)).toPoint();
        QVERIFY(near(harness->window()->grabWindow().pixelColor(halfWay), middle));

        env->scheduler->advance(5s);
        QTRY_VERIFY(near(at(1, 0), start));
        QVERIFY(near(at(0, 1), end));

        env->scheduler->advance(5s);
        QTRY_VERIFY(near(at(1, 1), start));
        QVERIFY(near(at(0, 0), end));
    }

    void errorApplicationOnlyAsksToRestart()
    {
        QQuickWindow *window = harness->showRootView(u"AudioServiceErrorApp"_s);
        QVERIFY(window);
        QCOMPARE(window->title(), u"Sonovela - Error"_s);
        QQuickItem *content = window->contentItem();
        QVERIFY(showsText(content, u"Error Crítico"_s));
        QVERIFY(showsText(content, u"No se pudo iniciar el servicio de audio. Por favor, cierra y reinicia la aplicación."_s));
        QObject *icon = findByType(content, u"MaterialIcon");
        QCOMPARE(icon->property("name").toString(), u"error_outline"_s);
        QCOMPARE(icon->property("color").value<QColor>(), QColor(0xCF, 0x66, 0x79));
        QVERIFY(visibleControls(content).isEmpty());
    }
};

QTEST_MAIN(TestStatusScreens)
#include "test_status_screens.moc"
