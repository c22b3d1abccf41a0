#include "collective_fixtures.h"
#include "features/achievements/achievements_view_model.h"
#include "service_test_support.h"
#include "services/achievement_queries.h"
#include "services/auth_notifier.h"

#include <QAbstractItemModelTester>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace sonovela;
using namespace sonovela::testing;

namespace {

const QString catalogue = u"/achievements"_s;
const QString unlocked = u"/achievements/my-unlocked"_s;

QByteArray threeAchievements()
{
    return jsonArray({achievementJson(1, u"Primera escucha"_s, u"https://img.test/a1.svg"_s), achievementJson(2, u"Sin icono"_s),
                      achievementJson(3, u"Oído fino"_s, u"https://img.test/a3.svg"_s)});
}

} // namespace

class TestAchievementsViewModel : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<AchievementsViewModel> viewModel;
    std::unique_ptr<QAbstractItemModelTester> modelTester;

    void open()
    {
        viewModel = std::make_unique<AchievementsViewModel>();
        modelTester = std::make_unique<QAbstractItemModelTester>(viewModel->cells(),
                                                                 QAbstractItemModelTester::FailureReportingMode::QtTest);
        viewModel->attach(env->container);
    }

    QVariant cell(int row, AchievementCellsModel::Role role) const
    {
        return viewModel->cells()->data(viewModel->cells()->index(row), role);
    }

private Q_SLOTS:
    void init()
    {
        env = std::make_unique<TestEnvironment>();
        QVERIFY(env->startSignedIn(userJson(1, u"ana"_s)));
    }

    void cleanup()
    {
        viewModel.reset();
        modelTester.reset();
        env.reset();
    }

    void cellsFollowTheCatalogueLitByUnlockedId_data()
    {
        QTest::addColumn<QByteArray>("unlockedList");
        QTest::addColumn<QList<bool>>("lit");
        QTest::addColumn<QStringList>("icons");

        QTest::newRow("none unlocked") << QByteArray("[]") << QList<bool>{false, false, false}
                                       << QStringList{QString(), QString(), QString()};
        QTest::newRow("some unlocked, one unknown to the catalogue")
            << jsonArray({achievementJson(2, u"Sin icono"_s), achievementJson(1, u"Otro nombre"_s),
                          achievementJson(99, u"Retirado"_s, u"https://img.test/a99.svg"_s)})
            << QList<bool>{true, true, false} << QStringList{u"https://img.test/a1.svg"_s, QString(), QString()};
        QTest::newRow("all unlocked") << threeAchievements() << QList<bool>{true, true, true}
                                      << QStringList{u"https://img.test/a1.svg"_s, QString(), u"https://img.test/a3.svg"_s};
    }

    void cellsFollowTheCatalogueLitByUnlockedId()
    {
        QFETCH(QByteArray, unlockedList);
        QFETCH(QList<bool>, lit);
        QFETCH(QStringList, icons);
        env->server.answer("GET", catalogue, 200, threeAchievements());
        env->server.answer("GET", unlocked, 200, unlockedList);

        open();

        QTRY_COMPARE(viewModel->status(), ListStatus::Ready);
        QCOMPARE(viewModel->cells()->rowCount(), 3);
        const QStringList names{u"Primera escucha"_s, u"Sin icono"_s, u"Oído fino"_s};
        for (int row = 0; row < 3; ++row) {
            QCOMPARE(cell(row, AchievementCellsModel::NameRole).toString(), names[row]);
            QCOMPARE(cell(row, AchievementCellsModel::DescriptionRole).toString(), u"Descripción de "_s + names[row]);
            QCOMPARE(cell(row, AchievementCellsModel::IsUnlockedRole).toBool(), lit[row]);
            QCOMPARE(cell(row, AchievementCellsModel::IconUrlRole).toString(), icons[row]);
        }
    }

    void signedOutEverythingIsLockedWithoutAskingForUnlocked()
    {
        env->server.answer("GET", catalogue, 200, threeAchievements());
        await(env->container.read(authStateProvider).logout());

        open();

        QTRY_COMPARE(viewModel->status(), ListStatus::Ready);
        for (int row = 0; row < 3; ++row)
            QVERIFY(!cell(row, AchievementCellsModel::IsUnlockedRole).toBool());
        QVERIFY(env->server.requestsTo("GET", unlocked).isEmpty());
    }

    void statesOfTheTwoQueries_data()
    {
        QTest::addColumn<int>("catalogueStatus");
        QTest::addColumn<QByteArray>("catalogueBody");
        QTest::addColumn<int>("unlockedStatus");
        QTest::addColumn<QByteArray>("unlockedBody");
        QTest::addColumn<int>("expected");
        QTest::addColumn<QString>("errorText");

        const QByteArray failure = R"({"error":"Servicio no disponible"})";
        QTest::newRow("empty catalogue although some are unlocked")
            << 200 << QByteArray("[]") << 200 << threeAchievements() << int(ListStatus::Empty) << QString();
        QTest::newRow("failing unlocked list replaces the grid")
            << 200 << threeAchievements() << 503 << failure << int(ListStatus::Error)
            << u"Error: Exception: Servicio no disponible"_s;
        QTest::newRow("failing catalogue") << 503 << failure << 200 << threeAchievements() << int(ListStatus::Error)
                                           << u"Error: Exception: Servicio no disponible"_s;
        QTest::newRow("empty catalogue, failing unlocked list")
            << 200 << QByteArray("[]") << 503 << failure << int(ListStatus::Error)
            << u"Error: Exception: Servicio no disponible"_s;
    }

    void statesOfTheTwoQueries()
    {
        QFETCH(int, catalogueStatus);
        QFETCH(QByteArray, catalogueBody);
        QFETCH(int, unlockedStatus);
        QFETCH(QByteArray, unlockedBody);
        QFETCH(int, expected);
        QFETCH(QString, errorText);
        env->server.answer("GET", catalogue, catalogueStatus, catalogueBody);
        env->server.answer("GET", unlocked, unlockedStatus, unlockedBody);

        open();

        QTRY_COMPARE(int(viewModel->status()), expected);
        QCOMPARE(viewModel->errorText(), errorText);
        QCOMPARE(viewModel->cells()->rowCount(), 0);
    }

    void aLoadedCatalogueWaitsForTheUnlockedList()
    {
        env->server.answer("GET", catalogue, 200, threeAchievements());
        env->server.enqueue("GET", unlocked, {.status = 200, .body = "[]", .held = true});

        open();
        auto all = env->container.subscribe(allAchievementsProvider);
        QTRY_VERIFY(all.value().hasData());

        QCOMPARE(viewModel->status(), ListStatus::Loading);
        env->server.release();
        QTRY_COMPARE(viewModel->status(), ListStatus::Ready);
    }
};

QTEST_GUILESS_MAIN(TestAchievementsViewModel)
#include "test_achievements_view_model.moc"
