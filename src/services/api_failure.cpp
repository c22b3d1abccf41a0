#include "services/api_failure.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace sonovela {

QString ApiFailure::messageText() const
{
    switch (m_message.type()) {
    case QJsonValue::String:
        return m_message.toString();
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(m_message.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(m_message.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Bool:
        return m_message.toBool() ? u"true"_s : u"false"_s;
    case QJsonValue::Double:
        return m_message.toVariant().toString();
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return u"null"_s;
    }
    return {};
}

QString ApiFailure::text() const
{
    return u"Exception: "_s + messageText();
}

} // namespace sonovela
