#include "models/json_reader.h"

using namespace Qt::StringLiterals;

namespace sonovela {

namespace {

// Long server texts are cut in error messages; the member name is what matters.
constexpr qsizetype shownTextLength = 40;

bool isAbsent(const QJsonValue &value)
{
    return value.isUndefined() || value.isNull();
}

// The JSON parser keeps whole numbers that fit in 64 bits as integers, so toInteger is exact
// for them; it answers 0 both for 0 and for anything that is not such a number.
std::optional<qint64> toWholeNumber(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const qint64 integer = value.toInteger();
    if (integer == 0 && value.toDouble() != 0.0)
        return std::nullopt;
    return integer;
}

std::optional<double> toNumber(const QJsonValue &value)
{
    return value.isDouble() ? std::optional(value.toDouble()) : std::nullopt;
}

std::optional<QString> toText(const QJsonValue &value)
{
    return value.isString() ? std::optional(value.toString()) : std::nullopt;
}

std::optional<bool> toBoolean(const QJsonValue &value)
{
    return value.isBool() ? std::optional(value.toBool()) : std::nullopt;
}

std::optional<QJsonObject> toObject(const QJsonValue &value)
{
    return value.isObject() ? std::optional(value.toObject()) : std::nullopt;
}

std::optional<QDateTime> toDateTime(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    QDateTime dateTime = QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
    return dateTime.isValid() ? std::optional(std::move(dateTime)) : std::nullopt;
}

template<typename Convert>
auto readOptional(const QJsonValue &value, QLatin1StringView key, ExpectedJson expected, Convert convert)
    -> decltype(convert(value))
{
    if (isAbsent(value))
        return std::nullopt;
    auto converted = convert(value);
    if (!converted)
        throw RecordTypeError(key.toString(), expected, describeReceived(value));
    return converted;
}

template<typename Convert>
auto readRequired(const QJsonValue &value, QLatin1StringView key, ExpectedJson expected, Convert convert)
{
    if (isAbsent(value))
        throw RecordTypeError(key.toString(), expected, describeReceived(value));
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

qint64 JsonReader::requiredInteger(QLatin1StringView key) const
{
    return readRequired(m_object.value(key), key, ExpectedJson::Integer, toWholeNumber);
}

std::optional<qint64> JsonReader::optionalInteger(QLatin1StringView key) const
{
    return readOptional(m_object.value(key), key, ExpectedJson::Integer, toWholeNumber);
}

double JsonReader::requiredNumber(QLatin1StringView key) const
{
    return readRequired(m_object.value(key), key, ExpectedJson::Number, toNumber);
}

std::optional<double> JsonReader::optionalNumber(QLatin1StringView key) const
{
    return readOptional(m_object.value(key), key, ExpectedJson::Number, toNumber);
}

QString JsonReader::requiredText(QLatin1StringView key) const
{
    return readRequired(m_object.value(key), key, ExpectedJson::Text, toText);
}

std::optional<QString> JsonReader::optionalText(QLatin1StringView key) const
{
    return readOptional(m_object.value(key), key, ExpectedJson::Text, toText);
}

bool JsonReader::requiredBoolean(QLatin1StringView key) const
{
    return readRequired(m_object.value(key), key, ExpectedJson::Boolean, toBoolean);
}

std::optional<bool> JsonReader::optionalBoolean(QLatin1StringView key) const
{
    return readOptional(m_object.value(key), key, ExpectedJson::Boolean, toBoolean);
}

std::optional<QJsonObject> JsonReader::optionalObject(QLatin1StringView key) const
{
    return readOptional(m_object.value(key), key, ExpectedJson::Object, toObject);
}

std::optional<QDateTime> JsonReader::optionalDateTime(QLatin1StringView key) const
{
    return readOptional(m_object.value(key), key, ExpectedJson::DateTime, toDateTime);
}

} // namespace sonovela
