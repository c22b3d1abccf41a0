#include "base/ordered_json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <limits>

using namespace Qt::StringLiterals;
using namespace sonovela::server;

// Answers are written by the server's own JSON writer; clients read them as if Qt had written them,
// so for every value without ordered objects the text must be Qt's, byte for byte.
class TestServerJsonText : public QObject {
    Q_OBJECT

private:
    // Text that does not parse gives an empty array, so a typo in a row would quietly test "[]"
    // instead.
    static QJsonArray parsedArray(const char *text) { return QJsonDocument::fromJson(text).array(); }

private Q_SLOTS:
    void sameTextAsQt_data()
    {
        QTest::addColumn<QJsonValue>("value");

        QTest::newRow("empty array") << QJsonValue(QJsonArray());
        QTest::newRow("empty object") << QJsonValue(QJsonObject());
        QTest::newRow("literals") << QJsonValue(QJsonArray{true, false, QJsonValue::Null});
        QTest::newRow("undefined in an array") << QJsonValue(QJsonArray{QJsonValue(QJsonValue::Undefined)});
        QTest::newRow("integers") << QJsonValue(QJsonArray{0, -1, 42, qint64(1) << 53, (qint64(1) << 53) + 1,
                                                           std::numeric_limits<qint64>::max(),
                                                           std::numeric_limits<qint64>::min()});
        QTest::newRow("whole doubles") << QJsonValue(QJsonArray{3.0, -0.0, 1e15, 9007199254740993.0, 9.3e18, 1e300});
        QTest::newRow("fractions") << QJsonValue(QJsonArray{0.1, 2.5, 7.333333333333333, -1e-300, 5e-324});
        QTest::newRow("not finite") << QJsonValue(
            QJsonArray{std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()});
        // Numbers read from a client's text keep the form the parser gave them.
        QTest::newRow("parsed numbers") << QJsonValue(parsedArray("[1.0, 1e15, 1E2, -0.0, 12345678901234567890, 0.5]"));
        QTest::newRow("plain texts") << QJsonValue(
            QJsonArray{u""_s, u"abc"_s, u"Sesión misteriosa #17"_s, u"/path?x=1&y=2"_s, u"~\u007f"_s});
        QTest::newRow("escaped texts") << QJsonValue(
            QJsonArray{u"comillas \" y \\ barra"_s, u"línea\nnueva\ttab\r\b\f"_s, QString(QChar(0)) + u"\u0001\u001f"_s});
        QTest::newRow("beyond the basic plane") << QJsonValue(QJsonArray{u"🎧 set"_s, u"\u2028\u2029\ufeff\uffff"_s});
        QTest::newRow("lone surrogates") << QJsonValue(
            QJsonArray{QString(QChar(0xd800)), u"a"_s + QChar(0xdfff) + u"b"_s, QString(QChar(0xdc00)) + QChar(0xd800)});
        QTest::newRow("keys to escape") << QJsonValue(
            QJsonObject{{u"a\"b"_s, 1}, {u"ñ"_s, 2}, {u"tab\t"_s, 3}, {QString(QChar(0xd801)), 4}});
        QTest::newRow("a listed set") << QJsonValue(QJsonArray{QJsonObject{{u"id"_s, 17},
                                                                           {u"drive_file_id"_s, u"carga-017"_s},
                                                                           {u"genre"_s, u"Música electrónica"_s},
                                                                           {u"placeholder_title"_s, u"Sesión misteriosa #17"_s},
                                                                           {u"duration_ms"_s, qint64(3'600'000)},
                                                                           {u"progress_ms"_s, QJsonValue::Null},
                                                                           {u"is_completed"_s, false},
                                                                           {u"average_rating"_s, 6.5}}});
        QTest::newRow("nested") << QJsonValue(
            QJsonObject{{u"list"_s, QJsonArray{QJsonArray{}, QJsonObject{{u"x"_s, QJsonArray{1, u"y"_s}}}}}});
    }

    void sameTextAsQt()
    {
        QFETCH(QJsonValue, value);
        // QJsonDocument takes only an object or an array at the top, so every row has to be one of
        // them; any other value would become an empty array here.
        const QJsonDocument document = value.isObject() ? QJsonDocument(value.toObject()) : QJsonDocument(value.toArray());
        QCOMPARE(jsonText(value), document.toJson(QJsonDocument::Compact));
    }

    // Lists written straight to text read as the same records built as QJsonObjects.
    void listTextAsQtWritesIt_data()
    {
        QTest::addColumn<int>("records");

        QTest::newRow("empty") << 0;
        QTest::newRow("one") << 1;
        QTest::newRow("several") << 4;
    }

    void listTextAsQtWritesIt()
    {
        QFETCH(int, records);
        JsonListText text;
        QJsonArray array;
        for (int index = 0; index < records; ++index) {
            const QJsonValue progress = index % 2 ? QJsonValue(qint64(index) * 60'000) : QJsonValue(QJsonValue::Null);
            const QString title = u"Sesión misteriosa #%1 \"%2\""_s.arg(index).arg(QChar(0xd800 + index));
            // Given in no order at all, as a caller lists them.
            text.appendObject({{u"title", title},
                               {u"id", index},
                               {u"progress_ms", progress},
                               {u"a", true},
                               {u"is_completed", index == 3},
                               {u"Zeta", 0.25 * index},
                               {u"_", u"ñ"_s}});
            array.append(QJsonObject{{u"title"_s, title},
                                     {u"id"_s, index},
                                     {u"progress_ms"_s, progress},
                                     {u"a"_s, true},
                                     {u"is_completed"_s, index == 3},
                                     {u"Zeta"_s, 0.25 * index},
                                     {u"_"_s, u"ñ"_s}});
        }
        QCOMPARE(text.text(), QJsonDocument(array).toJson(QJsonDocument::Compact));
    }

    void orderedObjectsKeepTheirOrder()
    {
        const QJsonValue links =
            orderedObject({{u"web"_s, u"dj.example/\u00e1"_s}, {u"bandcamp"_s, 3}, {u"a\"z"_s, QJsonArray{true}}});
        QCOMPARE(jsonText(QJsonObject{{u"social_links"_s, links}, {u"id"_s, 1}}),
                 QByteArray("{\"id\":1,\"social_links\":{\"web\":\"dj.example/\u00e1\",\"bandcamp\":3,"
                            "\"a\\\"z\":[true]}}"));
    }
};

QTEST_GUILESS_MAIN(TestServerJsonText)
#include "test_server_json_text.moc"
