#pragma once

// The storage behind JsonValue, for the JSON layer's own files (parser, writer, record reader).

#include "models/json_value.h"

#include <bit>
#include <string>
#include <string_view>
#include <vector>

namespace sonovela::json {

using Type = JsonValue::Type;

// One value, in document order: an array or object is followed by everything it holds, and an
// object's members follow as name (a String node), then value.
struct Node {
    Type type = Type::Null;
    quint32 size = 0;    // String: bytes; Array: elements; Object: members
    quint64 payload = 0; // see the accessors

    static Node null() { return {}; }
    static Node boolean(bool value) { return {Type::Bool, 0, value ? 1u : 0u}; }
    static Node integer(qint64 value) { return {Type::Integer, 0, std::bit_cast<quint64>(value)}; }
    static Node number(double value) { return {Type::Double, 0, std::bit_cast<quint64>(value)}; }
    static Node string(quint64 offset, quint32 bytes) { return {Type::String, bytes, offset}; }
    static Node container(Type type) { return {type, 0, 1}; }

    bool isContainer() const { return type == Type::Array || type == Type::Object; }
    bool boolean() const { return payload != 0; }
    qint64 integer() const { return std::bit_cast<qint64>(payload); }
    double number() const { return std::bit_cast<double>(payload); }
    quint64 textOffset() const { return payload; }
    // Nodes of a container, itself included.
    quint32 span() const { return quint32(payload); }
    void setSpan(quint32 span) { payload = span; }
};

struct Storage {
    std::vector<Node> nodes;
    std::string text; // UTF-8 of every name and text, back to back

    std::string_view string(quint32 index) const
    {
        const Node &node = nodes[index];
        return {text.data() + node.textOffset(), node.size};
    }
    // The node after this one and all it holds.
    quint32 next(quint32 index) const { return nodes[index].isContainer() ? index + nodes[index].span() : index + 1; }
    QString qstring(quint32 index) const
    {
        const std::string_view bytes = string(index);
        return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    }

    void appendString(std::string_view bytes)
    {
        nodes.push_back(Node::string(text.size(), quint32(bytes.size())));
        text.append(bytes);
    }
    // Copies the value at `index` of `from`, with all it holds, to the end.
    void appendCopy(const Storage &from, quint32 index);
    void appendValue(const JsonValue &value);
};

// Same bytes; a name or text compared with one given in code.
inline bool sameBytes(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::char_traits<char>::compare(a.data(), b.data(), a.size()) == 0;
}

// What the JSON layer's own files reach inside the public types.
struct Access {
    static JsonValue value(std::shared_ptr<Storage> storage, quint32 index) { return {std::move(storage), index}; }
    static JsonObject object(std::shared_ptr<Storage> storage, quint32 index) { return {std::move(storage), index}; }
    static JsonArray array(std::shared_ptr<Storage> storage, quint32 index) { return {std::move(storage), index}; }

    static const Storage *storage(const JsonValue &value) { return value.m_storage.get(); }
    static quint32 index(const JsonValue &value) { return value.m_index; }
    static const std::shared_ptr<Storage> &storage(const JsonObject &object) { return object.m_storage; }
    static quint32 index(const JsonObject &object) { return object.m_index; }
    static const std::shared_ptr<Storage> &storage(const JsonArray &array) { return array.m_storage; }
    static quint32 index(const JsonArray &array) { return array.m_index; }
};

// The node of the value of the object's member `name`, or 0 when it has none.
quint32 findMember(const Storage &storage, quint32 object, std::string_view name);

// Compact JSON text of the value at `index` (json_writer.cpp).
void writeJson(const Storage &storage, quint32 index, QByteArray &out);

} // namespace sonovela::json
