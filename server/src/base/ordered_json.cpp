#include "base/ordered_json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;

namespace sonovela::server {

namespace {

// Marks the array that stands for an ordered object. Only the server builds arrays in answers, so
// no text a client sent can be mistaken for it.
const QString orderedObjectTag = u"\u0000ordered-object"_s;

bool isOrderedObject(const QJsonValue &value)
{
    return value.isArray() && value.toArray().first() == QJsonValue(orderedObjectTag);
}

void write(const QJsonValue &value, QByteArray &out);

void writeMember(const QString &name, const QJsonValue &value, QByteArray &out)
{
    write(name, out);
    out += ':';
    write(value, out);
}

void write(const QJsonValue &value, QByteArray &out)
{
    if (isOrderedObject(value)) {
        const QJsonArray members = value.toArray();
        out += '{';
        for (qsizetype index = 1; index < members.size(); ++index) {
            if (index > 1)
                out += ',';
            const QJsonArray member = members[index].toArray();
            writeMember(member[0].toString(), member[1], out);
        }
        out += '}';
    } else if (value.isObject()) {
        const QJsonObject object = value.toObject();
        out += '{';
        for (auto member = object.begin(); member != object.end(); ++member) {
            if (member != object.begin())
                out += ',';
            writeMember(member.key(), member.value(), out);
        }
        out += '}';
    } else if (value.isArray()) {
        const QJsonArray array = value.toArray();
        out += '[';
        for (qsizetype index = 0; index < array.size(); ++index) {
            if (index > 0)
                out += ',';
            write(array[index], out);
        }
        out += ']';
    } else {
        // A scalar is written by Qt, as the only element of an array, and unwrapped.
        const QByteArray single = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
        out += single.mid(1, single.size() - 2);
    }
}

} // namespace

std::optional<OrderedMembers> orderedMembers(const QByteArray &json, const QString &member)
{
    // Qt reads the values; the order-keeping parser only says in which order the names came.
    QJsonObject object = QJsonDocument::fromJson(json).object();
    if (!member.isEmpty()) {
        if (!object.value(member).isObject())
            return std::nullopt;
        object = object.value(member).toObject();
    }
    OrderedMembers members;
    try {
        nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(json.toStdString());
        if (!member.isEmpty())
            parsed = parsed.at(member.toStdString());
        for (const auto &item : parsed.items()) {
            const QString name = QString::fromStdString(item.key());
            members.append({name, object.value(name)});
        }
    } catch (const nlohmann::json::exception &) {
        // Text Qt accepts but the stricter parser refuses keeps Qt's order.
        members.clear();
        for (auto item = object.begin(); item != object.end(); ++item)
            members.append({item.key(), item.value()});
    }
    return members;
}

QJsonValue orderedObject(const OrderedMembers &members)
{
    QJsonArray tagged{orderedObjectTag};
    for (const auto &[name, value] : members)
        tagged.append(QJsonArray{name, value});
    return tagged;
}

QByteArray jsonText(const QJsonValue &value)
{
    QByteArray out;
    write(value, out);
    return out;
}

} // namespace sonovela::server
