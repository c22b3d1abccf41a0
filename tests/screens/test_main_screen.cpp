#include "screen_fixture.h"
#include "test_environment.h"

#include <QColor>
#include <QPointer>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace sonovela;
using namespace sonovela::testing;

namespace {
int countByType(QObject *root, QStringView type)
{
    int count = isOfType(root, type) ? 1 : 0;
    for (QObject *child : root->children())
        count += countByType(child, type);
    return count;
}

} // namespace

class TestMainScreen : public QObject, private ScreenFixture {
    Q_OBJECT

    QQuickItem *tabScreen() { return item(u"tabContent"_s)->property("item").value<QQuickItem *>(); }
    QString iconOfTab(int index)
    {
        return findItem(item(u"tab"_s + QString::number(index)), u"tabIcon"_s)->property("name").toString();
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(startScreens());
        QVERIFY(showScreen(u"MainScreen"_s));
    }

    void cleanup() { finishScreens(); }

    void startsOnDiscoverWithEveryTabLabelled()
    {
        for (const QString &label : {u"Descubrir"_s, u"Mis Listas"_s, u"TOP 10"_s, u"Perfil"_s})
            QVERIFY2(showsText(item(u"navigationBar"_s), label), qPrintable(label));
        QCOMPARE(tabScreen()->property("title").toString(), u"Descubrir"_s);
        QVERIFY2(controlsWithoutAccessibleName(screen).isEmpty(), qPrintable(controlsWithoutAccessibleName(screen).join(u", ")));
    }

    void selectedTabHasTheFilledIconAndTheOthersTheOutlinedOne_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<QStringList>("icons");
        QTest::newRow("Descubrir") << 0 << QStringList{u"explore"_s, u"list"_s, u"star_border"_s, u"person_outline"_s};
        QTest::newRow("TOP 10") << 2 << QStringList{u"explore_outlined"_s, u"list"_s, u"star"_s, u"person_outline"_s};
        QTest::newRow("Perfil") << 3 << QStringList{u"explore_outlined"_s, u"list"_s, u"star_border"_s, u"person"_s};
    }

    void selectedTabHasTheFilledIconAndTheOthersTheOutlinedOne()
    {
        QFETCH(int, selected);
        QFETCH(QStringList, icons);
        click(harness->window(), item(u"tab"_s + QString::number(selected)));
        for (int index = 0; index < icons.size(); ++index)
            QCOMPARE(iconOfTab(index), icons[index]);
    }

    // The outlined compass is a path of its own, loaded by file only while it shows.
    void theOutlinedCompassShowsInItsTabsTintOnlyWhileDiscoverIsNotSelected()
    {
        QQuickItem *discoverTab = item(u"tab0"_s);
        QCOMPARE(findByType(discoverTab, u"ExploreOutlinedGlyph"), nullptr);

        click(harness->window(), item(u"tab2"_s));
        QObject *compass = findByType(discoverTab, u"ExploreOutlinedGlyph");
        QVERIFY(compass);
        QCOMPARE(compass->property("color").value<QColor>(), discoverTab->property("tint").value<QColor>());

        click(harness->window(), discoverTab);
        QTRY_COMPARE(findByType(discoverTab, u"ExploreOutlinedGlyph"), nullptr);
    }

    void switchingTabsDisposesThePreviousScreen()
    {
        QPointer<QQuickItem> discover = tabScreen();
        click(harness->window(), item(u"tab1"_s));
        QCOMPARE(tabScreen()->property("title").toString(), u"Mis Listas"_s);
        QTRY_VERIFY(discover.isNull());
        QCOMPARE(countByType(screen, u"MyListsScreen"), 1);
        QCOMPARE(countByType(screen, u"DiscoverScreen"), 0);

        click(harness->window(), item(u"tab0"_s));
        QCOMPARE(tabScreen()->property("title").toString(), u"Descubrir"_s);
        QVERIFY(tabScreen() != nullptr);
    }

    void tappingTheSelectedTabKeepsItsScreen()
    {
        click(harness->window(), item(u"tab2"_s));
        QPointer<QQuickItem> top10 = tabScreen();
        click(harness->window(), item(u"tab2"_s));
        QCoreApplication::processEvents();
        QCOMPARE(tabScreen(), top10.data());
        QCOMPARE(screen->property("selectedTab").toInt(), 2);
    }

    void miniPlayerSlotTakesNoSpaceWithoutACurrentSession()
    {
        QQuickItem *slot = item(u"miniPlayerSlot"_s);
        QVERIFY(!slot->property("item").value<QQuickItem *>());
        QCOMPARE(slot->height(), 0.0);
        QCOMPARE(tabScreen()->height() + item(u"navigationBar"_s)->height(), screen->height());
    }

    void backdropTicksOnlyWhileShown()
    {
        QObject *animation = screen->property("animation").value<QObject *>();
        QVERIFY(animation->property("moving").toBool());
        screen->setVisible(false);
        QVERIFY(!animation->property("moving").toBool());
        screen->setVisible(true);
        QVERIFY(animation->property("moving").toBool());
        harness->window()->showMinimized();
        QTRY_COMPARE(harness->window()->visibility(), QWindow::Minimized);
        QVERIFY(!animation->property("moving").toBool());
    }
};

QTEST_MAIN(TestMainScreen)
#include "test_main_screen.moc"
