#pragma once

#include "models/json_key.h"
#include "models/record_type_error.h"

#include <QCborMap>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace sonovela {

// Reads the members of one JSON object by the rules every record follows: a required member
// must be present, not null and of its type; an optional one may be absent or null (nullopt);
// any other value raises a RecordTypeError naming the member.
class JsonReader {
public:
    explicit JsonReader(const QJsonObject &object);

    // Integers are JSON numbers with a whole value that fits in 64 bits. Qt's parser stores a
    // written 3.0 as the integer 3, so it reads as 3; 3.5 and "3" are refused.
    qint64 requiredInteger(const JsonKey &key) const;
    std::optional<qint64> optionalInteger(const JsonKey &key) const;
    // Numbers accept integers and fractions alike.
    double requiredNumber(const JsonKey &key) const;
    std::optional<double> optionalNumber(const JsonKey &key) const;
    QString requiredText(const JsonKey &key) const;
    std::optional<QString> optionalText(const JsonKey &key) const;
    bool requiredBoolean(const JsonKey &key) const;
    std::optional<bool> optionalBoolean(const JsonKey &key) const;
    std::optional<QJsonObject> optionalObject(const JsonKey &key) const;
    // An ISO 8601 date-time text; a text that does not parse is an error, not a missing value.
    std::optional<QDateTime> optionalDateTime(const JsonKey &key) const;

    // A nested record; its failures name the member path, e.g. "collective.id".
    template<typename Record>
    std::optional<Record> optionalRecord(const JsonKey &key) const
    {
        const std::optional<QJsonObject> object = optionalObject(key);
        if (!object)
            return std::nullopt;
        try {
            return Record::fromJson(*object);
        } catch (const RecordTypeError &error) {
            throw error.insideMember(key.name());
        }
    }

private:
    // The member's value; Undefined when absent.
    QCborValue find(const JsonKey &key) const;

    QJsonObject m_object;
    QCborMap m_members; // the same members, shared, seen through the API that compares keys in place
};

// How a JSON value looked, for the text of a RecordTypeError: "es null", "es el texto \"42\"", ...
QString describeReceived(const QJsonValue &value);

// Builds one record per element, all or nothing: an element that is not an object, or that its
// record refuses, fails the whole list with a RecordTypeError naming the element's position.
template<typename Record>
QList<Record> readRecordArray(const QJsonArray &array)
{
    QList<Record> records;
    records.reserve(array.size());
    for (qsizetype index = 0; index < array.size(); ++index) {
        const QJsonValue element = array.at(index);
        if (!element.isObject())
            throw RecordTypeError(QString(), ExpectedJson::Object, describeReceived(element)).insideElement(index);
        try {
            records.append(Record::fromJson(element.toObject()));
        } catch (const RecordTypeError &error) {
            throw error.insideElement(index);
        }
    }
    return records;
}

} // namespace sonovela
