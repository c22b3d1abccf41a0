#include "base/ordered_json.h"

#include <QCborValue>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVarLengthArray>

#include <algorithm>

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
void writeText(QStringView text, QByteArray &out);

void writeMember(QStringView name, const QJsonValue &value, QByteArray &out)
{
    writeText(name, out);
    out += ':';
    write(value, out);
}

void writeOrderedObject(const QJsonArray &members, QByteArray &out)
{
    out += '{';
    for (qsizetype index = 1; index < members.size(); ++index) {
        if (index > 1)
            out += ',';
        const QJsonArray member = members[index].toArray();
        writeMember(member[0].toString(), member[1], out);
    }
    out += '}';
}

void writeObject(const QJsonObject &object, QByteArray &out)
{
    out += '{';
    for (auto member = object.begin(); member != object.end(); ++member) {
        if (member != object.begin())
            out += ',';
        writeMember(member.key(), member.value(), out);
    }
    out += '}';
}

void writeArray(const QJsonArray &array, QByteArray &out)
{
    out += '[';
    for (qsizetype index = 0; index < array.size(); ++index) {
        if (index > 0)
            out += ',';
        write(array[index], out);
    }
    out += ']';
}

// Qt's own text for a value, as the only element of an array, unwrapped: exact but slow, so kept
// for the rare values whose text is not plain (escapes, fractions, lone surrogates).
void writeAsQtDoes(const QJsonValue &value, QByteArray &out)
{
    const QByteArray single = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    out += QByteArrayView(single).sliced(1, single.size() - 2);
}

enum class TextKind { Ascii, Unicode, NeedsQt };

// Plain ASCII and other text without escapes or lone surrogates are written as their UTF-8, as Qt does.
TextKind kindOf(QStringView text)
{
    TextKind kind = TextKind::Ascii;
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c == u'"' || c == u'\\' || c.isSurrogate())
            return TextKind::NeedsQt;
        if (c.unicode() >= 0x80)
            kind = TextKind::Unicode;
    }
    return kind;
}

void writeText(QStringView text, QByteArray &out)
{
    switch (kindOf(text)) {
    case TextKind::NeedsQt:
        return writeAsQtDoes(text.toString(), out);
    case TextKind::Unicode:
        out += '"';
        out += text.toUtf8();
        out += '"';
        return;
    case TextKind::Ascii: {
        // Most texts (every member name): copied in place, with no UTF-8 encoder and no temporary.
        const qsizetype at = out.size();
        out.resize(at + text.size() + 2);
        char *cursor = out.data() + at;
        *cursor++ = '"';
        for (const QChar c : text)
            *cursor++ = char(c.unicode());
        *cursor = '"';
        return;
    }
    }
}

// Qt writes what its CBOR form holds: an integer as its digits, anything else its own way.
void writeNumber(const QJsonValue &value, QByteArray &out)
{
    const QCborValue stored = QCborValue::fromJsonValue(value);
    if (!stored.isInteger())
        return writeAsQtDoes(value, out);
    out += QByteArray::number(stored.toInteger());
}

void write(const QJsonValue &value, QByteArray &out)
{
    switch (value.type()) {
    case QJsonValue::Null:
        out += "null";
        break;
    case QJsonValue::Bool:
        out += value.toBool() ? "true" : "false";
        break;
    case QJsonValue::Double:
        writeNumber(value, out);
        break;
    case QJsonValue::String:
        writeText(value.toString(), out);
        break;
    case QJsonValue::Array:
        if (isOrderedObject(value))
            writeOrderedObject(value.toArray(), out);
        else
            writeArray(value.toArray(), out);
        break;
    case QJsonValue::Object:
        writeObject(value.toObject(), out);
        break;
    case QJsonValue::Undefined:
        writeAsQtDoes(value, out);
        break;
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

void JsonListText::appendObject(std::initializer_list<Member> members)
{
    QVarLengthArray<const Member *, 32> sorted;
    for (const Member &member : members)
        sorted.append(&member);
    std::sort(sorted.begin(), sorted.end(), [](const Member *a, const Member *b) { return a->first < b->first; });
    m_items += m_items.isEmpty() ? '[' : ',';
    m_items += '{';
    for (const Member *member : sorted) {
        if (member != sorted.front())
            m_items += ',';
        writeMember(member->first, member->second, m_items);
    }
    m_items += '}';
}

} // namespace sonovela::server
