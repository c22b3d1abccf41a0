#include "built_multimedia_module.h"

#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace sonovela;

namespace {

bool qtMultimediaIsLoaded()
{
    QFile maps(u"/proc/self/maps"_s);
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6Multimedia");
}

} // namespace

// The multimedia module is found where the app looks and loaded only when first asked for.
class TestMultimediaModule : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs first: once loaded, a library stays in the process.
    void nothingIsLoadedBeforeItIsAskedFor()
    {
        MultimediaModule module(builtMultimediaModulePaths());
        QVERIFY(!qtMultimediaIsLoaded());
        QVERIFY(module.backends());
        QVERIFY(qtMultimediaIsLoaded());
    }

    void takesTheFirstPlaceThatHoldsIt_data()
    {
        const QString built = builtMultimediaModulePaths().constFirst();
        const QString missing = u"/nonexistent/libsonovela_multimedia.so"_s;
        QTest::addColumn<QStringList>("candidates");
        QTest::addColumn<bool>("loads");
        QTest::newRow("the first place") << QStringList{built, missing} << true;
        QTest::newRow("the second place") << QStringList{missing, built} << true;
        QTest::newRow("nowhere") << QStringList{missing} << false;
        QTest::newRow("a library without its entry point") << QStringList{u"libm.so.6"_s} << false;
        QTest::newRow("no place") << QStringList{} << false;
    }

    void takesTheFirstPlaceThatHoldsIt()
    {
        QFETCH(QStringList, candidates);
        QFETCH(bool, loads);
        MultimediaModule module(candidates);
        multimedia::Backends *backends = module.backends();
        QCOMPARE(backends != nullptr, loads);
        // Asked again, the same answer without a second try.
        QCOMPARE(module.backends(), backends);
    }
};

QTEST_GUILESS_MAIN(TestMultimediaModule)
#include "test_multimedia_module.moc"
