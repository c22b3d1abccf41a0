#include "models/json_reader.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace sonovela {

namespace {

// Long server texts are cut in error messages; the member name is what matters.
constexpr qsizetype shownTextLength = 40;

bool isAbsent(const QCborValue &value)
{
    return value.isUndefined() || value.isNull();
}

// Whole numbers that fit in 64 bits. The JSON parser stores those as integers already; a double
// only arrives here from an object built in code, and then follows the same rule.
std::optional<qint64> toWholeNumber(const QCborValue &value)
{
    if (value.isInteger())
        return value.toInteger();
    if (!value.isDouble())
        return std::nullopt;
    constexpr double twoToThe63 = 9223372036854775808.0;
    const double number = value.toDouble();
    if (std::trunc(number) != number || number < -twoToThe63 || number >= twoToThe63)
        return std::nullopt;
    return qint64(number);
}

std::optional<double> toNumber(const QCborValue &value)
{
    return value.isInteger() || value.isDouble() ? std::optional(value.toDouble()) : std::nullopt;
}

std::optional<QString> toText(const QCborValue &value)
{
    return value.isString() ? std::optional(value.toString()) : std::nullopt;
}

std::optional<bool> toBoolean(const QCborValue &value)
{
    return value.isBool() ? std::optional(value.toBool()) : std::nullopt;
}

std::optional<QJsonObject> toObject(const QCborValue &value)
{
    return value.isMap() ? std::optional(value.toMap().toJsonObject()) : std::nullopt;
}

std::optional<QDateTime> toDateTime(const QCborValue &value)
{
    if (!value.isString())
        return std::nullopt;
    QDateTime dateTime = QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
    return dateTime.isValid() ? std::optional(std::move(dateTime)) : std::nullopt;
}

RecordTypeError typeError(const JsonKey &key, ExpectedJson expected, const QCborValue &value)
{
    // toJsonValue() would turn an absent member into null.
    const QJsonValue received = value.isUndefined() ? QJsonValue(QJsonValue::Undefined) : value.toJsonValue();
    return RecordTypeError(key.name(), expected, describeReceived(received));
}

template<typename Convert>
auto readOptional(const QCborValue &value, const JsonKey &key, ExpectedJson expected, Convert convert)
    -> decltype(convert(value))
{
    if (isAbsent(value))
        return std::nullopt;
    auto converted = convert(value);
    if (!converted)
        throw typeError(key, expected, value);
    return converted;
}

template<typename Convert>
auto readRequired(const QCborValue &value, const JsonKey &key, ExpectedJson expected, Convert convert)
{
    if (isAbsent(value))
        throw typeError(key, expected, value);
    return *readOptional(value, key, expected, convert);
}

} // namespace

QString describeReceived(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Undefined:
        return u"no está presente"_s;
    case QJsonValue::Null:
        return u"es null"_s;
    case QJsonValue::Bool:
        return value.toBool() ? u"es true"_s : u"es false"_s;
    case QJsonValue::Double:
        return u"es el número "_s + QString::number(value.toDouble());
    case QJsonValue::String: {
        const QString text = value.toString();
        const QString shown = text.size() > shownTextLength ? text.first(shownTextLength) + u'…' : text;
        return u"es el texto \""_s + shown + u'"';
    }
    case QJsonValue::Array:
        return u"es una lista"_s;
    case QJsonValue::Object:
        return u"es un objeto"_s;
    }
    return {};
}

JsonReader::JsonReader(const QJsonObject &object)
    : m_object(object), m_members(QCborMap::fromJsonObject(object))
{
}

// QJsonObject finds a key by binary search at some 800 instructions a lookup, about what
// parsing the member cost. Checking the member's last position first makes most lookups in a
// list one in-place comparison; the search remains the fallback, so a hint is never trusted.
QCborValue JsonReader::find(const JsonKey &key) const
{
    const qsizetype hint = key.m_lastIndex.load(std::memory_order_relaxed);
    if (hint >= 0 && hint < m_members.size()) {
        const QCborMap::ConstIterator member = m_members.constBegin() + hint;
        if (member.key() == key.m_cborName)
            return member.value();
    }
    const QJsonObject::const_iterator found = m_object.constFind(key.name());
    if (found == m_object.constEnd())
        return QCborValue(QCborValue::Undefined);
    key.m_lastIndex.store(found - m_object.constBegin(), std::memory_order_relaxed);
    return QCborValue::fromJsonValue(*found);
}

qint64 JsonReader::requiredInteger(const JsonKey &key) const
{
    return readRequired(find(key), key, ExpectedJson::Integer, toWholeNumber);
}

std::optional<qint64> JsonReader::optionalInteger(const JsonKey &key) const
{
    return readOptional(find(key), key, ExpectedJson::Integer, toWholeNumber);
}

double JsonReader::requiredNumber(const JsonKey &key) const
{
    return readRequired(find(key), key, ExpectedJson::Number, toNumber);
}

std::optional<double> JsonReader::optionalNumber(const JsonKey &key) const
{
    return readOptional(find(key), key, ExpectedJson::Number, toNumber);
}

QString JsonReader::requiredText(const JsonKey &key) const
{
    return readRequired(find(key), key, ExpectedJson::Text, toText);
}

std::optional<QString> JsonReader::optionalText(const JsonKey &key) const
{
    return readOptional(find(key), key, ExpectedJson::Text, toText);
}

bool JsonReader::requiredBoolean(const JsonKey &key) const
{
    return readRequired(find(key), key, ExpectedJson::Boolean, toBoolean);
}

std::optional<bool> JsonReader::optionalBoolean(const JsonKey &key) const
{
    return readOptional(find(key), key, ExpectedJson::Boolean, toBoolean);
}

std::optional<QJsonObject> JsonReader::optionalObject(const JsonKey &key) const
{
    return readOptional(find(key), key, ExpectedJson::Object, toObject);
}

std::optional<QDateTime> JsonReader::optionalDateTime(const JsonKey &key) const
{
    return readOptional(find(key), key, ExpectedJson::DateTime, toDateTime);
}

} // namespace sonovela
