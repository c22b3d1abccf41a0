#pragma once

#include "models/json_value.h"

#include <QString>

#include <optional>

namespace sonovela {

// A member of a collective as its member list gives it: the id (which tells the creator's and the
// viewer's own row, and names whom to expel), the name and the picture. The list carries nothing else
// of anyone's account.
class CollectiveMember {
public:
    static CollectiveMember fromJson(const JsonObject &json);

    qint64 id() const { return m_id; }
    const QString &username() const { return m_username; }
    const std::optional<QString> &profilePictureUrl() const { return m_profilePictureUrl; }

    friend bool operator==(const CollectiveMember &, const CollectiveMember &) = default;

private:
    CollectiveMember() = default;

    qint64 m_id = 0;
    QString m_username;
    std::optional<QString> m_profilePictureUrl;
};

} // namespace sonovela
