#include "models/json_value.h"

#include "models/json_storage.h"

namespace sonovela {

using json::Node;
using json::Storage;
using json::Type;

namespace {

constexpr quint32 undefinedIndex = 1;

std::shared_ptr<Storage> storageOf(Node node)
{
    auto storage = std::make_shared<Storage>();
    storage->nodes.push_back(node);
    return storage;
}

// Shared by every empty array or object made in code; never changed, since it is never unique.
const std::shared_ptr<Storage> &emptyContainer(Type type)
{
    static const std::shared_ptr<Storage> emptyArray = storageOf(Node::container(Type::Array));
    static const std::shared_ptr<Storage> emptyObject = storageOf(Node::container(Type::Object));
    return type == Type::Array ? emptyArray : emptyObject;
}

bool equalNodes(const Storage &a, quint32 i, const Storage &b, quint32 j)
{
    const Node &x = a.nodes[i];
    const Node &y = b.nodes[j];
    if (x.type != y.type)
        return false;
    switch (x.type) {
    case Type::Undefined:
    case Type::Null:
        return true;
    case Type::Bool:
        return x.boolean() == y.boolean();
    case Type::Integer:
        return x.integer() == y.integer();
    case Type::Double:
        return x.number() == y.number();
    case Type::String:
        return a.string(i) == b.string(j);
    case Type::Array:
    case Type::Object: {
        if (x.size != y.size)
            return false;
        // An object's members are name and value, compared in their order.
        const quint32 children = x.type == Type::Object ? 2 * x.size : x.size;
        quint32 ci = i + 1;
        quint32 cj = j + 1;
        for (quint32 child = 0; child < children; ++child) {
            if (!equalNodes(a, ci, b, cj))
                return false;
            ci = a.next(ci);
            cj = b.next(cj);
        }
        return true;
    }
    }
    return false;
}

// Makes `storage` at `index` a container that only its holder sees, at the root, so members can
// be appended in place; copies it when it is shared or part of a larger value.
void makeUniqueRoot(std::shared_ptr<Storage> &storage, quint32 &index)
{
    if (index == 0 && storage.use_count() == 1)
        return;
    auto copy = std::make_shared<Storage>();
    copy->appendCopy(*storage, index);
    storage = std::move(copy);
    index = 0;
}

void grewBy(Storage &storage, quint32 children)
{
    Node &root = storage.nodes.front();
    root.size += children;
    root.setSpan(quint32(storage.nodes.size()));
}

} // namespace

namespace json {

void Storage::appendCopy(const Storage &from, quint32 index)
{
    const quint32 end = from.next(index);
    const std::size_t base = nodes.size();
    nodes.insert(nodes.end(), from.nodes.begin() + index, from.nodes.begin() + end);
    for (std::size_t i = base; i < nodes.size(); ++i) {
        if (nodes[i].type != Type::String)
            continue;
        const std::string_view bytes = from.string(quint32(index + (i - base)));
        nodes[i] = Node::string(text.size(), quint32(bytes.size()));
        text.append(bytes);
    }
}

void Storage::appendValue(const JsonValue &value)
{
    // A value without storage is null, or undefined, which an array or object holds as null.
    if (const Storage *source = Access::storage(value))
        appendCopy(*source, Access::index(value));
    else
        nodes.push_back(Node::null());
}

quint32 findMember(const Storage &storage, quint32 object, std::string_view name)
{
    quint32 member = object + 1;
    for (quint32 count = 0; count < storage.nodes[object].size; ++count) {
        if (sameBytes(storage.string(member), name))
            return member + 1;
        member = storage.next(member + 1);
    }
    return 0;
}

} // namespace json

// JsonValue

JsonValue::JsonValue(bool value) : m_storage(storageOf(Node::boolean(value))) {}
JsonValue::JsonValue(int value) : m_storage(storageOf(Node::integer(value))) {}
JsonValue::JsonValue(qint64 value) : m_storage(storageOf(Node::integer(value))) {}
JsonValue::JsonValue(double value) : m_storage(storageOf(Node::number(value))) {}

JsonValue::JsonValue(const QString &value) : m_storage(std::make_shared<Storage>())
{
    // toUtf8() writes a lone surrogate as U+FFFD, so a text never carries one onward.
    const QByteArray bytes = value.toUtf8();
    m_storage->appendString({bytes.constData(), std::size_t(bytes.size())});
}

JsonValue::JsonValue(const JsonArray &array) : m_storage(array.m_storage), m_index(array.m_index) {}
JsonValue::JsonValue(const JsonObject &object) : m_storage(object.m_storage), m_index(object.m_index) {}

JsonValue JsonValue::undefined()
{
    return {nullptr, undefinedIndex};
}

JsonValue::Type JsonValue::type() const
{
    if (!m_storage)
        return m_index == undefinedIndex ? Type::Undefined : Type::Null;
    return m_storage->nodes[m_index].type;
}

bool JsonValue::toBool(bool defaultValue) const
{
    return isBool() ? m_storage->nodes[m_index].boolean() : defaultValue;
}

qint64 JsonValue::toInteger(qint64 defaultValue) const
{
    return isInteger() ? m_storage->nodes[m_index].integer() : defaultValue;
}

double JsonValue::toDouble(double defaultValue) const
{
    switch (type()) {
    case Type::Integer:
        return double(m_storage->nodes[m_index].integer());
    case Type::Double:
        return m_storage->nodes[m_index].number();
    default:
        return defaultValue;
    }
}

QString JsonValue::toString() const
{
    return isString() ? m_storage->qstring(m_index) : QString();
}

JsonArray JsonValue::toArray() const
{
    return isArray() ? JsonArray(m_storage, m_index) : JsonArray();
}

JsonObject JsonValue::toObject() const
{
    return isObject() ? JsonObject(m_storage, m_index) : JsonObject();
}

JsonValue JsonValue::operator[](QStringView key) const
{
    return isObject() ? JsonObject(m_storage, m_index).value(key) : undefined();
}

QByteArray JsonValue::toJson() const
{
    if (!m_storage)
        return QByteArrayLiteral("null");
    QByteArray out;
    json::writeJson(*m_storage, m_index, out);
    return out;
}

bool operator==(const JsonValue &a, const JsonValue &b)
{
    if (!a.m_storage || !b.m_storage)
        return a.type() == b.type();
    if (a.m_storage == b.m_storage && a.m_index == b.m_index)
        return true;
    return equalNodes(*a.m_storage, a.m_index, *b.m_storage, b.m_index);
}

// JsonArray

JsonArray::JsonArray() : m_storage(emptyContainer(Type::Array)) {}

JsonArray::JsonArray(std::initializer_list<JsonValue> elements) : JsonArray()
{
    for (const JsonValue &element : elements)
        append(element);
}

qsizetype JsonArray::size() const
{
    return m_storage->nodes[m_index].size;
}

JsonValue JsonArray::at(qsizetype index) const
{
    if (index < 0 || index >= size())
        return JsonValue::undefined();
    quint32 element = m_index + 1;
    for (qsizetype skipped = 0; skipped < index; ++skipped)
        element = m_storage->next(element);
    return {m_storage, element};
}

void JsonArray::append(const JsonValue &value)
{
    makeAppendable();
    m_storage->appendValue(value);
    grewBy(*m_storage, 1);
}

void JsonArray::makeAppendable()
{
    makeUniqueRoot(m_storage, m_index);
}

JsonValue JsonArray::const_iterator::operator*() const
{
    return {*m_storage, m_index};
}

JsonArray::const_iterator &JsonArray::const_iterator::operator++()
{
    m_index = (*m_storage)->next(m_index);
    return *this;
}

JsonArray::const_iterator JsonArray::begin() const
{
    return {&m_storage, m_index + 1};
}

JsonArray::const_iterator JsonArray::end() const
{
    return {&m_storage, m_storage->next(m_index)};
}

QByteArray JsonArray::toJson() const
{
    return JsonValue(*this).toJson();
}

// JsonObject

JsonObject::JsonObject() : m_storage(emptyContainer(Type::Object)) {}

JsonObject::JsonObject(std::initializer_list<std::pair<QString, JsonValue>> members) : JsonObject()
{
    for (const auto &[name, value] : members)
        insert(name, value);
}

qsizetype JsonObject::size() const
{
    return m_storage->nodes[m_index].size;
}

quint32 JsonObject::find(QStringView name) const
{
    const QByteArray bytes = name.toUtf8();
    return json::findMember(*m_storage, m_index, {bytes.constData(), std::size_t(bytes.size())});
}

bool JsonObject::contains(QStringView name) const
{
    return find(name) != 0;
}

JsonValue JsonObject::value(QStringView name) const
{
    const quint32 found = find(name);
    return found ? JsonValue(m_storage, found) : JsonValue::undefined();
}

void JsonObject::insert(const QString &name, const JsonValue &value)
{
    if (value.isUndefined()) {
        remove(name);
        return;
    }
    const quint32 present = find(name);
    if (!present) {
        makeAppendable();
        const QByteArray bytes = name.toUtf8();
        m_storage->appendString({bytes.constData(), std::size_t(bytes.size())});
        m_storage->appendValue(value);
        grewBy(*m_storage, 1);
        return;
    }
    // The member keeps its place with the new value.
    auto rebuilt = std::make_shared<Storage>();
    rebuilt->nodes.push_back(Node::container(Type::Object));
    for (quint32 member = m_index + 1; member < m_storage->next(m_index); member = m_storage->next(member + 1)) {
        rebuilt->appendCopy(*m_storage, member);
        if (member + 1 == present)
            rebuilt->appendValue(value);
        else
            rebuilt->appendCopy(*m_storage, member + 1);
    }
    grewBy(*rebuilt, quint32(size()));
    m_storage = std::move(rebuilt);
    m_index = 0;
}

void JsonObject::remove(QStringView name)
{
    const quint32 present = find(name);
    if (!present)
        return;
    auto rebuilt = std::make_shared<Storage>();
    rebuilt->nodes.push_back(Node::container(Type::Object));
    for (quint32 member = m_index + 1; member < m_storage->next(m_index); member = m_storage->next(member + 1)) {
        if (member + 1 == present)
            continue;
        rebuilt->appendCopy(*m_storage, member);
        rebuilt->appendCopy(*m_storage, member + 1);
    }
    grewBy(*rebuilt, quint32(size() - 1));
    m_storage = std::move(rebuilt);
    m_index = 0;
}

void JsonObject::makeAppendable()
{
    makeUniqueRoot(m_storage, m_index);
}

QString JsonObject::const_iterator::key() const
{
    return (*m_storage)->qstring(m_index);
}

JsonValue JsonObject::const_iterator::value() const
{
    return {*m_storage, m_index + 1};
}

JsonObject::const_iterator &JsonObject::const_iterator::operator++()
{
    m_index = (*m_storage)->next(m_index + 1);
    return *this;
}

JsonObject::const_iterator JsonObject::begin() const
{
    return {&m_storage, m_index + 1};
}

JsonObject::const_iterator JsonObject::end() const
{
    return {&m_storage, m_storage->next(m_index)};
}

QByteArray JsonObject::toJson() const
{
    return JsonValue(*this).toJson();
}

} // namespace sonovela
