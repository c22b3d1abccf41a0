#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringView>

#include <initializer_list>
#include <optional>
#include <utility>

namespace sonovela::server {

// Qt's JSON objects sort their members. Where the order matters (a user's social links keep the
// order the user gave them), it is read from the text with an order-keeping parser and carried
// through an answer as an "ordered object", which jsonText() writes back as an object in its order.
using OrderedMembers = QList<std::pair<QString, QJsonValue>>;

// The members of the object `member` inside the object text `json`, in the text's order (the whole
// text when `member` is empty); none when it is not there or not an object.
std::optional<OrderedMembers> orderedMembers(const QByteArray &json, const QString &member = {});
QJsonValue orderedObject(const OrderedMembers &members);

// Compact JSON text, exactly as QJsonDocument writes it, but ordered objects keep their order.
QByteArray jsonText(const QJsonValue &value);

// A JSON array of objects written straight to text, for long lists: building a QJsonObject for each
// record cost more than all the rest of such an answer. Members go out in Qt's order (by name), so the
// text is what jsonText() writes for the same records as QJsonObjects.
class JsonListText {
public:
    using Member = std::pair<QStringView, QJsonValue>;

    void appendObject(std::initializer_list<Member> members);
    QByteArray text() const { return m_items.isEmpty() ? QByteArray("[]") : m_items + ']'; }

private:
    QByteArray m_items;
};

} // namespace sonovela::server
