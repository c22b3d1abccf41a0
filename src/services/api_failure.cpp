#include "services/api_failure.h"

#include "models/answer_reader.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace sonovela {

QString ApiFailure::messageText() const
{
    switch (m_message.type()) {
    case JsonValue::Type::String:
        return m_message.toString();
    case JsonValue::Type::Object:
    case JsonValue::Type::Array:
        return QString::fromUtf8(m_message.toJson());
    case JsonValue::Type::Bool:
        return m_message.toBool() ? u"true"_s : u"false"_s;
    case JsonValue::Type::Integer:
        return QString::number(m_message.toInteger());
    case JsonValue::Type::Double:
        return QString::number(m_message.toDouble(), 'g', QLocale::FloatingPointShortest);
    case JsonValue::Type::Null:
    case JsonValue::Type::Undefined:
        return u"null"_s;
    }
    return {};
}

QString ApiFailure::text() const
{
    return u"Exception: "_s + messageText();
}

bool isConnectionFailure(const ApiFailure &failure)
{
    return isConnectionFailureText(failure.messageText());
}

bool isConnectionFailureText(const QString &text)
{
    const QString message = withoutExceptionPrefix(text);
    return message == u"No se pudo conectar con el servidor."_s || message == u"El servidor tardó demasiado en responder."_s;
}

JsonValue errorAnswerMessage(int status, const QByteArray &body, const QString &path)
{
    const JsonValue decoded = decodeAnswerBody(body).value_or(JsonValue::undefined());
    // Empty, an HTML page, plain text or a JSON array: no message of the server to show.
    if (!decoded.isObject())
        return u"No se pudo conectar con el servidor."_s;
    if (status == 401 && path.contains(u"/auth/login"_s))
        return u"Usuario o contraseña incorrectos."_s;
    for (const auto &member : {u"error"_s, u"msg"_s}) {
        const JsonValue value = decoded[member];
        if (!value.isUndefined() && !value.isNull())
            return value;
    }
    return u"Respuesta errónea del servidor."_s;
}

} // namespace sonovela
