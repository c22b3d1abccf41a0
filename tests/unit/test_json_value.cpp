#include "json_printing.h"
#include "models/json_parser.h"
#include "models/json_value.h"

#include <QTest>

#include <limits>

using namespace sonovela;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(sonovela::JsonParseError)
Q_DECLARE_METATYPE(sonovela::JsonValue::Type)

namespace {

JsonValue parsed(QByteArrayView text)
{
    const JsonParseResult result = parseJson(text);
    if (result.error != JsonParseError::None)
        qFatal("malformed test JSON: %s", text.toByteArray().left(80).constData());
    return result.value;
}

// The names of an object's members, in their order.
QStringList namesOf(const JsonObject &object)
{
    QStringList names;
    for (const auto &[name, value] : object)
        names.append(name);
    return names;
}

} // namespace

class TestJsonValue : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void membersKeepTheOrderReceived()
    {
        const JsonValue answer = parsed(R"({"zeta": 1, "alpha": {"youtube": 1, "instagram": 2, "web": 3}, "mid": [3, 1, 2]})");
        QCOMPARE(namesOf(answer.toObject()), (QStringList{u"zeta"_s, u"alpha"_s, u"mid"_s}));
        QCOMPARE(namesOf(answer[u"alpha"].toObject()), (QStringList{u"youtube"_s, u"instagram"_s, u"web"_s}));
        QCOMPARE(answer[u"mid"].toJson(), QByteArray("[3,1,2]"));
        QCOMPARE(answer.toJson(), QByteArray(R"({"zeta":1,"alpha":{"youtube":1,"instagram":2,"web":3},"mid":[3,1,2]})"));
    }

    // As the server's own map would have it: the last value wins, in the name's first place.
    void repeatedNameKeepsItsFirstPlaceAndLastValue_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("twice") << QByteArray(R"({"a": 1, "b": 2, "a": 3})") << QByteArray(R"({"a":3,"b":2})");
        QTest::newRow("three times, other types")
            << QByteArray(R"({"a": 1, "a": "x", "b": null, "a": [true]})") << QByteArray(R"({"a":[true],"b":null})");
        QTest::newRow("nested objects") << QByteArray(R"([{"k": {"x": 1, "x": 2}}, {"k": 0, "k": {"y": 1}}])")
                                        << QByteArray(R"([{"k":{"x":2}},{"k":{"y":1}}])");
        // The second object repeats the first one's names before repeating one of its own.
        QTest::newRow("after an object of the same shape")
            << QByteArray(R"([{"a": 1, "b": 2}, {"a": 3, "b": 4, "a": 5}])") << QByteArray(R"([{"a":1,"b":2},{"a":5,"b":4}])");
        QByteArray many = "{";
        for (int i = 0; i < 40; ++i)
            many += "\"m" + QByteArray::number(i) + "\": " + QByteArray::number(i) + ", ";
        QTest::newRow("many members") << many + R"("m7": "last"})" << QByteArray();
    }

    void repeatedNameKeepsItsFirstPlaceAndLastValue()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, expected);
        const JsonValue value = parsed(text);
        if (!expected.isEmpty()) {
            QCOMPARE(value.toJson(), expected);
            return;
        }
        QCOMPARE(value.toObject().size(), 40);
        QCOMPARE(namesOf(value.toObject()).at(7), u"m7"_s);
        QCOMPARE(value[u"m7"].toString(), u"last"_s);
        QCOMPARE(value[u"m8"].toInteger(), 8);
    }

    void numbersAreTypedAsWritten_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<JsonValue::Type>("type");
        QTest::addColumn<qint64>("integer");
        QTest::addColumn<double>("number");
        using Type = JsonValue::Type;
        QTest::newRow("0") << QByteArray("0") << Type::Integer << qint64(0) << 0.0;
        QTest::newRow("-0") << QByteArray("-0") << Type::Integer << qint64(0) << 0.0;
        QTest::newRow("2^53 + 1") << QByteArray("9007199254740993") << Type::Integer << qint64(9007199254740993)
                                  << 9007199254740992.0;
        QTest::newRow("-2^63") << QByteArray("-9223372036854775808") << Type::Integer << std::numeric_limits<qint64>::min()
                               << -9223372036854775808.0;
        QTest::newRow("2^63") << QByteArray("9223372036854775808") << Type::Double << qint64(0) << 9223372036854775808.0;
        QTest::newRow("3.0") << QByteArray("3.0") << Type::Double << qint64(0) << 3.0;
        QTest::newRow("3e0") << QByteArray("3e0") << Type::Double << qint64(0) << 3.0;
        QTest::newRow("1e2") << QByteArray("1e2") << Type::Double << qint64(0) << 100.0;
        QTest::newRow("-0.0") << QByteArray("-0.0") << Type::Double << qint64(0) << -0.0;
        QTest::newRow("1e300") << QByteArray("1e300") << Type::Double << qint64(0) << 1e300;
    }

    void numbersAreTypedAsWritten()
    {
        QFETCH(QByteArray, text);
        QFETCH(JsonValue::Type, type);
        QFETCH(qint64, integer);
        QFETCH(double, number);
        const JsonValue value = parsed(text);
        QCOMPARE(value.type(), type);
        QCOMPARE(value.toInteger(), integer);
        QCOMPARE(value.toDouble(), number);
        QVERIFY(value.isNumber());
    }

    void scalarsAndEmptyContainers_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<JsonValue>("expected");
        QTest::newRow("text") << QByteArray(" \"a\\\"b\\\\c\\u00e9\\ud83c\\udfb5\" ") << JsonValue(u"a\"b\\cé🎵"_s);
        QTest::newRow("true") << QByteArray("true") << JsonValue(true);
        QTest::newRow("null") << QByteArray("null") << JsonValue();
        QTest::newRow("empty list") << QByteArray("[]") << JsonValue(JsonArray());
        QTest::newRow("empty object") << QByteArray(" {} ") << JsonValue(JsonObject());
        QTest::newRow("nested") << QByteArray(R"({"a": [1, 2.5, {"b": null}]})")
                                << JsonValue(JsonObject{{u"a"_s, JsonArray{1, 2.5, JsonObject{{u"b"_s, nullptr}}}}});
    }

    void scalarsAndEmptyContainers()
    {
        QFETCH(QByteArray, text);
        QFETCH(JsonValue, expected);
        QCOMPARE(parsed(text), expected);
    }

    // Integers and fractions, and member order, are part of a value.
    void equalityTellsTypesAndOrder()
    {
        QVERIFY(JsonValue(3) != JsonValue(3.0));
        QVERIFY(JsonValue(qint64(3)) == parsed("3"));
        QVERIFY(parsed(R"({"a":1,"b":2})") != parsed(R"({"b":2,"a":1})"));
        QVERIFY(parsed(R"({"a":1,"b":2})") == (JsonObject{{u"a"_s, 1}, {u"b"_s, 2}}));
        QVERIFY(JsonValue() != JsonValue::undefined());
        QVERIFY(parsed("[1,[2]]") != parsed("[1,[3]]"));
    }

    void missingMembersReadAsUndefined()
    {
        const JsonValue answer = parsed(R"({"a": null})");
        QVERIFY(answer[u"a"].isNull());
        QVERIFY(answer[u"b"].isUndefined());
        QVERIFY(answer[u"a"][u"x"].isUndefined());
        QVERIFY(parsed("[1]")[u"a"].isUndefined());
        QCOMPARE(parsed("[1, 2, 3]").toArray().at(2), JsonValue(3));
        QVERIFY(parsed("[1]").toArray().at(1).isUndefined());
    }

    void insertionOrderIsKeptWhenBuilding()
    {
        JsonObject body{{u"zeta"_s, 1}, {u"alpha"_s, u"a"_s}};
        body.insert(u"mid"_s, JsonArray{true, nullptr});
        QCOMPARE(body.toJson(), QByteArray(R"({"zeta":1,"alpha":"a","mid":[true,null]})"));
        body.insert(u"zeta"_s, 2.5); // a present name keeps its place
        QCOMPARE(body.toJson(), QByteArray(R"({"zeta":2.5,"alpha":"a","mid":[true,null]})"));
        body.remove(u"alpha");
        QCOMPARE(body.toJson(), QByteArray(R"({"zeta":2.5,"mid":[true,null]})"));
        body.insert(u"mid"_s, JsonValue::undefined());
        QCOMPARE(body.toJson(), QByteArray(R"({"zeta":2.5})"));
        QCOMPARE((JsonObject{{u"a"_s, 1}, {u"a"_s, 2}}).toJson(), QByteArray(R"({"a":2})"));
    }

    // Copies share their storage; changing one never shows in another, nor in the answer.
    void changingACopyLeavesTheOthers()
    {
        const JsonValue answer = parsed(R"({"user": {"name": "ana", "links": {"web": "w"}}, "n": 1})");
        JsonObject user = answer[u"user"].toObject();
        JsonObject copy = user;
        copy.insert(u"age"_s, 30);
        copy.insert(u"name"_s, u"eva"_s);
        QCOMPARE(user.toJson(), QByteArray(R"({"name":"ana","links":{"web":"w"}})"));
        QCOMPARE(copy.toJson(), QByteArray(R"({"name":"eva","links":{"web":"w"},"age":30})"));
        QCOMPARE(answer.toJson(), QByteArray(R"({"user":{"name":"ana","links":{"web":"w"}},"n":1})"));

        JsonArray list{1};
        const JsonArray before = list;
        list.append(list);
        QCOMPARE(list.toJson(), QByteArray("[1,[1]]"));
        QCOMPARE(before.toJson(), QByteArray("[1]"));
    }

    void textsAreWrittenAsRfc8259Asks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("quote and backslash")
            << u"dice \"hola\" \\ adiós"_s << QByteArray("\"dice \\\"hola\\\" \\\\ adi\xc3\xb3s\"");
        QTest::newRow("short escapes") << u"\b\f\n\r\t"_s << QByteArray(R"("\b\f\n\r\t")");
        QTest::newRow("other control characters")
            << QString(QChar(0)) + QChar(0x1f) + u"x\u007f"_s << QByteArray("\"\\u0000\\u001fx\x7f\"");
        QTest::newRow("slash and non-ASCII as they are") << u"a/b ñ 🎵"_s << QByteArray("\"a/b \xc3\xb1 \xf0\x9f\x8e\xb5\"");
        // Qt's UTF-8 encoder writes a surrogate without its pair as "?".
        QTest::newRow("lone high surrogate") << u"a"_s + QChar(0xd83c) + u"b"_s << QByteArray("\"a?b\"");
        QTest::newRow("lone low surrogate at the end") << u"a"_s + QChar(0xdfb5) << QByteArray("\"a?\"");
    }

    void textsAreWrittenAsRfc8259Asks()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, expected);
        const JsonValue value(text);
        QCOMPARE(value.toJson(), expected);
        // Names are texts too, and what is written reads back.
        const JsonObject object{{text, text}};
        QCOMPARE(object.toJson(), '{' + expected + ':' + expected + '}');
        QCOMPARE(parsed(object.toJson()), JsonValue(object));
    }

    // Fractions stay fractions on the way out, so the server reads the type that was sent.
    void numbersAreWrittenAsTheirType_data()
    {
        QTest::addColumn<JsonValue>("value");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("integer") << JsonValue(qint64(-9007199254740993)) << QByteArray("-9007199254740993");
        QTest::newRow("whole double") << JsonValue(3.0) << QByteArray("3.0");
        QTest::newRow("negative zero") << JsonValue(-0.0) << QByteArray("-0.0");
        QTest::newRow("fraction") << JsonValue(0.1) << QByteArray("0.1");
        QTest::newRow("large double") << JsonValue(1e300) << QByteArray("1e+300");
        QTest::newRow("infinity has no JSON form") << JsonValue(std::numeric_limits<double>::infinity()) << QByteArray("null");
        QTest::newRow("parsed 3.0") << parsed("3.0") << QByteArray("3.0");
        QTest::newRow("parsed 30e-1") << parsed("30e-1") << QByteArray("3.0");
    }

    void numbersAreWrittenAsTheirType()
    {
        QFETCH(JsonValue, value);
        QFETCH(QByteArray, expected);
        QCOMPARE(value.toJson(), expected);
    }

    void refusedTexts_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<JsonParseError>("error");
        QTest::newRow("empty") << QByteArray() << JsonParseError::Syntax;
        QTest::newRow("not JSON") << QByteArray("hola") << JsonParseError::Syntax;
        QTest::newRow("trailing comma") << QByteArray("[1,]") << JsonParseError::Syntax;
        QTest::newRow("two values") << QByteArray("{} {}") << JsonParseError::Syntax;
        QTest::newRow("unescaped control character") << QByteArray("[\"a\tb\"]") << JsonParseError::Syntax;
        QTest::newRow("lone surrogate escape") << QByteArray(R"(["\ud800"])") << JsonParseError::Syntax;
        QTest::newRow("integer beyond 64 bits") << QByteArray("[18446744073709551616]") << JsonParseError::Syntax;
        QTest::newRow("invalid UTF-8") << QByteArray("[\"caf\xe9\"]") << JsonParseError::InvalidUtf8;
        QTest::newRow("invalid UTF-8 in a name") << QByteArray("{\"\xff\": 1}") << JsonParseError::InvalidUtf8;
        QTest::newRow("1025 levels") << QByteArray(1025, '[') + QByteArray(1025, ']') << JsonParseError::TooDeep;
        QTest::newRow("100000 levels of objects")
            << QByteArray("{\"a\":").repeated(100000) + '1' + QByteArray(100000, '}') << JsonParseError::TooDeep;
        QTest::newRow("over 64 MB") << QByteArray("[]") + QByteArray(maxJsonTextBytes - 1, ' ') << JsonParseError::TooLarge;
    }

    void refusedTexts()
    {
        QFETCH(QByteArray, text);
        QFETCH(JsonParseError, error);
        const JsonParseResult result = parseJson(text);
        QCOMPARE(result.error, error);
        QVERIFY(result.value.isUndefined());
    }

    void limitsThatAreStillRead()
    {
        const JsonValue deepest = parsed(QByteArray(1024, '[') + QByteArray(1024, ']'));
        QVERIFY(deepest.isArray());
        QCOMPARE(parseJson(QByteArray("[]") + QByteArray(maxJsonTextBytes - 2, ' ')).error, JsonParseError::None);

        QByteArray many = "{";
        for (int i = 0; i < 50000; ++i)
            many += "\"member_" + QByteArray::number(i) + "\": " + QByteArray::number(i) + ",";
        many += "\"text\": \"" + QByteArray(8 * 1024 * 1024, 'x') + "\"}";
        const JsonObject object = parsed(many).toObject();
        QCOMPARE(object.size(), 50001);
        QCOMPARE(object.value(u"member_49999"), JsonValue(49999));
        QCOMPARE(object.value(u"text").toString().size(), 8 * 1024 * 1024);
    }

    // Values own their data: giving the kept buffers back leaves what was read, and the next texts,
    // long or short, are read into new buffers.
    void textsAreReadAfterTheKeptBuffersAreGivenBack()
    {
        QByteArray list = "[";
        for (int i = 0; i < 2000; ++i)
            list += QByteArray(i ? "," : "") + "{\"id\": " + QByteArray::number(i) + ", \"title\": \"Sesi\u00f3n "
                    + QByteArray::number(i) + "\"}";
        list += "]";
        const JsonValue before = parsed(list);
        const QByteArray written = before.toJson();

        releaseKeptJsonBuffers();
        QCOMPARE(before.toJson(), written);
        QCOMPARE(before.toArray().at(1999)[u"title"].toString(), u"Sesión 1999"_s);
        QCOMPARE(parsed(R"({"short": [1, 2.5, "x"]})").toJson(), QByteArray(R"({"short":[1,2.5,"x"]})"));
        QCOMPARE(parsed(list).toJson(), written);

        releaseKeptJsonBuffers();
        releaseKeptJsonBuffers();
        QCOMPARE(parsed(list), before);
    }
};

QTEST_GUILESS_MAIN(TestJsonValue)
#include "test_json_value.moc"
