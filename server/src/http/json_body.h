#pragma once

#include "base/ordered_json.h"

#include <QJsonObject>
#include <QString>

#include <optional>
#include <string>

namespace sonovela::server {

// A request's JSON object, read member by member; every mistake becomes a 400 with a Spanish text.
class JsonBody {
public:
    static JsonBody parse(const std::string &raw);

    QString text(const QString &key, qsizetype maxLength) const;
    // The member must be present; null is accepted and read as none.
    std::optional<QString> nullableText(const QString &key, qsizetype maxLength) const;
    bool boolean(const QString &key) const;
    qint64 integer(const QString &key, qint64 min, qint64 max) const;
    // The member must be present; null is accepted and read as none.
    std::optional<QJsonObject> nullableObject(const QString &key) const;
    // The same, with the members in the order the request wrote them.
    std::optional<OrderedMembers> nullableOrderedObject(const QString &key) const;
    bool has(const QString &key) const { return m_object.contains(key); }

private:
    JsonBody(QJsonObject object, QByteArray raw) : m_object(std::move(object)), m_raw(std::move(raw)) {}
    QJsonValue required(const QString &key) const;

    QJsonObject m_object;
    QByteArray m_raw;
};

} // namespace sonovela::server
