#pragma once

#include "models/json_key.h"
#include "models/json_value.h"
#include "models/record_type_error.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVarLengthArray>

#include <optional>

namespace sonovela {

// Reads the members of one JSON object by the rules every record follows: a required member
// must be present, not null and of its type; an optional one may be absent or null (nullopt);
// any other value raises a RecordTypeError naming the member.
class JsonReader {
public:
    // Keys are looked for one by one.
    explicit JsonReader(const JsonObject &object);
    // The keys of `keys` are found in one pass over the object's members.
    JsonReader(const JsonObject &object, const JsonKeySet &keys);

    // Integers are numbers written without fraction or exponent that fit in 64 bits: 3.0, 3e0,
    // 9223372036854775808 and "3" are refused.
    qint64 requiredInteger(const JsonKey &key) const;
    std::optional<qint64> optionalInteger(const JsonKey &key) const;
    // Numbers accept integers and fractions alike.
    double requiredNumber(const JsonKey &key) const;
    std::optional<double> optionalNumber(const JsonKey &key) const;
    QString requiredText(const JsonKey &key) const;
    std::optional<QString> optionalText(const JsonKey &key) const;
    bool requiredBoolean(const JsonKey &key) const;
    std::optional<bool> optionalBoolean(const JsonKey &key) const;
    // A copy of the member's object that does not keep the rest of the answer alive.
    std::optional<JsonObject> optionalObject(const JsonKey &key) const;
    // An ISO 8601 date-time text; a text that does not parse is an error, not a missing value.
    std::optional<QDateTime> optionalDateTime(const JsonKey &key) const;

    // A nested record; its failures name the member path, e.g. "collective.id".
    template<typename Record>
    std::optional<Record> optionalRecord(const JsonKey &key) const
    {
        const std::optional<JsonObject> object = objectMember(key);
        if (!object)
            return std::nullopt;
        try {
            return Record::fromJson(*object);
        } catch (const RecordTypeError &error) {
            throw error.insideMember(key.name());
        }
    }

private:
    // The node of the member's value; 0 when absent.
    quint32 find(const JsonKey &key) const;
    std::optional<JsonObject> objectMember(const JsonKey &key) const;

    JsonObject m_object;
    const JsonKeySet *m_keys = nullptr;
    QVarLengthArray<quint32, 24> m_slots; // per key of m_keys, the node of its value; 0 when absent
};

// How a JSON value looked, for the text of a RecordTypeError: "es null", "es el texto \"42\"", ...
QString describeReceived(const JsonValue &value);

// Builds one record per element, all or nothing: an element that is not an object, or that its
// record refuses, fails the whole list with a RecordTypeError naming the element's position.
template<typename Record>
QList<Record> readRecordArray(const JsonArray &array)
{
    QList<Record> records;
    records.reserve(array.size());
    qsizetype index = 0;
    for (const JsonValue element : array) {
        if (!element.isObject())
            throw RecordTypeError(QString(), ExpectedJson::Object, describeReceived(element)).insideElement(index);
        try {
            records.append(Record::fromJson(element.toObject()));
        } catch (const RecordTypeError &error) {
            throw error.insideElement(index);
        }
        ++index;
    }
    return records;
}

} // namespace sonovela
