#pragma once

#include "models/json_value.h"

#include <QString>

#include <optional>

namespace sonovela {

// A DJ collective. Every member is optional on the wire, which uses camelCase keys.
class Collective {
public:
    static Collective fromJson(const JsonObject &json);

    qint64 id() const { return m_id; }
    const QString &name() const { return m_name; }
    const std::optional<QString> &imageUrl() const { return m_imageUrl; }
    const std::optional<QString> &bio() const { return m_bio; }
    qint64 creatorUserId() const { return m_creatorUserId; }

    friend bool operator==(const Collective &, const Collective &) = default;

private:
    Collective() = default;

    qint64 m_id = 0;
    QString m_name;
    std::optional<QString> m_imageUrl;
    std::optional<QString> m_bio;
    qint64 m_creatorUserId = 0;
};

} // namespace sonovela
