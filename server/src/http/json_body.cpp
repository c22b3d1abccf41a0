#include "http/json_body.h"

#include "base/api_error.h"
#include "base/text_limits.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <cmath>

using namespace Qt::StringLiterals;

namespace sonovela::server {

namespace {

ApiError wrongType(const QString &key, const QString &expected)
{
    return ApiError::badRequest(u"El campo \"%1\" debe ser %2."_s.arg(key, expected));
}

} // namespace

JsonBody JsonBody::parse(const std::string &raw)
{
    QJsonParseError error;
    QByteArray text = QByteArray::fromStdString(raw);
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError)
        throw ApiError::badRequest(u"El cuerpo de la petición no es un JSON válido."_s);
    if (!document.isObject())
        throw ApiError::badRequest(u"El cuerpo de la petición debe ser un objeto JSON."_s);
    return JsonBody(document.object(), std::move(text));
}

QJsonValue JsonBody::required(const QString &key) const
{
    if (!m_object.contains(key))
        throw ApiError::badRequest(u"Falta el campo \"%1\"."_s.arg(key));
    return m_object.value(key);
}

QString JsonBody::text(const QString &key, qsizetype maxLength) const
{
    const QJsonValue value = required(key);
    if (!value.isString())
        throw wrongType(key, u"un texto"_s);
    return limitedText(key, value.toString(), maxLength);
}

std::optional<QString> JsonBody::nullableText(const QString &key, qsizetype maxLength) const
{
    if (required(key).isNull())
        return std::nullopt;
    return text(key, maxLength);
}

bool JsonBody::boolean(const QString &key) const
{
    const QJsonValue value = required(key);
    if (!value.isBool())
        throw wrongType(key, u"un valor booleano"_s);
    return value.toBool();
}

qint64 JsonBody::integer(const QString &key, qint64 min, qint64 max) const
{
    const QJsonValue value = required(key);
    const double number = value.toDouble();
    if (!value.isDouble() || std::trunc(number) != number)
        throw wrongType(key, u"un número entero"_s);
    if (number < double(min) || number > double(max))
        throw ApiError::badRequest(u"El campo \"%1\" debe estar entre %2 y %3."_s.arg(key).arg(min).arg(max));
    return qint64(number);
}

std::optional<QJsonObject> JsonBody::nullableObject(const QString &key) const
{
    const QJsonValue value = required(key);
    if (value.isNull())
        return std::nullopt;
    if (!value.isObject())
        throw wrongType(key, u"un objeto"_s);
    return value.toObject();
}

std::optional<OrderedMembers> JsonBody::nullableOrderedObject(const QString &key) const
{
    if (!nullableObject(key))
        return std::nullopt;
    return orderedMembers(m_raw, key);
}

} // namespace sonovela::server
