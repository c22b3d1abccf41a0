#include "screen_fixture.h"
#include "test_environment.h"

#include <QColor>
#include <QTest>

using namespace Qt::StringLiterals;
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
