#include "widgets/text_length_limit.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace sonovela;

class TestTextLengthLimit : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void anEditKeepsWhatFits_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<QString>("kept");

        QTest::newRow("typed within the limit") << u"abc"_s << u"abXc"_s << 5 << u"abXc"_s;
        QTest::newRow("typed up to the limit") << u"abcd"_s << u"abcdX"_s << 5 << u"abcdX"_s;
        QTest::newRow("typed in the middle of a full text") << u"abcde"_s << u"abXcde"_s << 5 << u"abcde"_s;
        QTest::newRow("typed at the end of a full text") << u"abcde"_s << u"abcdeX"_s << 5 << u"abcde"_s;
        QTest::newRow("typed into repeated letters") << u"aaaaa"_s << u"aaaaaa"_s << 5 << u"aaaaa"_s;
        QTest::newRow("a paste keeps its start that fits") << u"abc"_s << u"aXYZbc"_s << 5 << u"aXYbc"_s;
        QTest::newRow("a longer word over a selection") << u"abcde"_s << u"aXYZde"_s << 5 << u"aXYde"_s;
        QTest::newRow("a deletion") << u"abcde"_s << u"abe"_s << 5 << u"abe"_s;
        QTest::newRow("a longer stored text shrinks") << u"abcdefg"_s << u"abdefg"_s << 5 << u"abdefg"_s;
        QTest::newRow("a longer stored text does not grow") << u"abcdefg"_s << u"abXcdefg"_s << 5 << u"abcdefg"_s;
        QTest::newRow("a long paste into an empty text") << u""_s << u"abcdefg"_s << 5 << u"abcde"_s;
        QTest::newRow("no limit") << u"abc"_s << u"abcdefgh"_s << -1 << u"abcdefgh"_s;
    }

    void anEditKeepsWhatFits()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(int, maximum);
        QFETCH(QString, kept);
        QCOMPARE(keptByLimit(before, after, maximum), kept);
    }

    // The text area removes exactly the refused characters, so its cursor stays where they were typed.
    void theAreaIsToldWhichCharactersToRemove()
    {
        TextLengthLimit limit;
        limit.setProperty("maximum", 5);
        const QVariantMap refused = limit.refused(u"abcde"_s, u"abXYcde"_s);
        QCOMPARE(refused.value(u"start"_s).toInt(), 2);
        QCOMPARE(refused.value(u"end"_s).toInt(), 4);
        const QVariantMap fits = limit.refused(u"abc"_s, u"abXc"_s);
        QCOMPARE(fits.value(u"start"_s), fits.value(u"end"_s));
    }
};

QTEST_MAIN(TestTextLengthLimit)
#include "test_text_length_limit.moc"
