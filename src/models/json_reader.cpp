#include "models/json_reader.h"

#include "models/json_storage.h"

using namespace Qt::StringLiterals;

namespace sonovela {

namespace {

using json::Access;
using json::Node;
using json::Storage;
using json::Type;

// Long server texts are cut in error messages; the member name is what matters.
constexpr qsizetype shownTextLength = 40;

// A member as the reader sees it: the node of its value, 0 when the object has no such member.
struct Member {
    const std::shared_ptr<Storage> &storage;
    quint32 index;

    bool isAbsent() const { return index == 0 || node().type == Type::Null; }
    const Node &node() const { return storage->nodes[index]; }
    JsonValue value() const { return index ? Access::value(storage, index) : JsonValue::undefined(); }
};

std::optional<qint64> toInteger(const Member &member)
{
    return member.node().type == Type::Integer ? std::optional(member.node().integer()) : std::nullopt;
}

std::optional<double> toNumber(const Member &member)
{
    switch (member.node().type) {
    case Type::Integer:
        return double(member.node().integer());
    case Type::Double:
        return member.node().number();
    default:
        return std::nullopt;
    }
}

std::optional<QString> toText(const Member &member)
{
    return member.node().type == Type::String ? std::optional(member.storage->qstring(member.index)) : std::nullopt;
}

std::optional<bool> toBoolean(const Member &member)
{
    return member.node().type == Type::Bool ? std::optional(member.node().boolean()) : std::nullopt;
}

std::optional<JsonObject> toObject(const Member &member)
{
    if (member.node().type != Type::Object)
        return std::nullopt;
    return Access::object(member.storage, member.index);
}

std::optional<QDateTime> toDateTime(const Member &member)
{
    const std::optional<QString> text = toText(member);
    if (!text)
        return std::nullopt;
    QDateTime dateTime = QDateTime::fromString(*text, Qt::ISODateWithMs);
    return dateTime.isValid() ? std::optional(std::move(dateTime)) : std::nullopt;
}

template<typename Convert>
auto readOptional(const Member &member, const JsonKey &key, ExpectedJson expected, Convert convert) -> decltype(convert(member))
{
    if (member.isAbsent())
        return std::nullopt;
    auto converted = convert(member);
    if (!converted)
        throw RecordTypeError(key.name(), expected, describeReceived(member.value()));
    return converted;
}

template<typename Convert>
auto readRequired(const Member &member, const JsonKey &key, ExpectedJson expected, Convert convert)
{
    if (member.isAbsent())
        throw RecordTypeError(key.name(), expected, describeReceived(member.value()));
    return *readOptional(member, key, expected, convert);
}

// The object on its own storage, so a record keeps only what it holds.
JsonObject copied(const JsonObject &object)
{
    auto storage = std::make_shared<Storage>();
    storage->appendCopy(*Access::storage(object), Access::index(object));
    return Access::object(std::move(storage), 0);
}

} // namespace

QString describeReceived(const JsonValue &value)
{
    switch (value.type()) {
    case JsonValue::Type::Undefined:
        return u"no está presente"_s;
    case JsonValue::Type::Null:
        return u"es null"_s;
    case JsonValue::Type::Bool:
        return value.toBool() ? u"es true"_s : u"es false"_s;
    case JsonValue::Type::Integer:
        return u"es el número "_s + QString::number(value.toInteger());
    case JsonValue::Type::Double:
        // As JSON writes it, so a whole 3.0 does not read as the integer 3.
        return u"es el número "_s + QString::fromUtf8(value.toJson());
    case JsonValue::Type::String: {
        const QString text = value.toString();
        const QString shown = text.size() > shownTextLength ? text.first(shownTextLength) + u'…' : text;
        return u"es el texto \""_s + shown + u'"';
    }
    case JsonValue::Type::Array:
        return u"es una lista"_s;
    case JsonValue::Type::Object:
        return u"es un objeto"_s;
    }
    return {};
}

JsonReader::JsonReader(const JsonObject &object) : m_object(object) {}

// One pass over the members, each name matched once; a name given twice has been made one
// member by the parser already.
JsonReader::JsonReader(const JsonObject &object, const JsonKeySet &keys)
    : m_object(object), m_keys(&keys), m_slots(keys.size(), 0)
{
    const Storage &storage = *Access::storage(object);
    const quint32 index = Access::index(object);
    const quint32 count = storage.nodes[index].size;
    quint32 member = index + 1;
    for (quint32 position = 0; position < count; ++position) {
        const int slot = keys.slotOf(storage.string(member), position);
        if (slot >= 0)
            m_slots[slot] = member + 1;
        member = storage.next(member + 1);
    }
}

quint32 JsonReader::find(const JsonKey &key) const
{
    if (m_keys && key.m_set == m_keys)
        return m_slots[key.m_slot];
    return json::findMember(*Access::storage(m_object), Access::index(m_object), key.utf8());
}

std::optional<JsonObject> JsonReader::objectMember(const JsonKey &key) const
{
    return readOptional(Member{Access::storage(m_object), find(key)}, key, ExpectedJson::Object, toObject);
}

qint64 JsonReader::requiredInteger(const JsonKey &key) const
{
    return readRequired(Member{Access::storage(m_object), find(key)}, key, ExpectedJson::Integer, toInteger);
}

std::optional<qint64> JsonReader::optionalInteger(const JsonKey &key) const
{
    return readOptional(Member{Access::storage(m_object), find(key)}, key, ExpectedJson::Integer, toInteger);
}

double JsonReader::requiredNumber(const JsonKey &key) const
{
    return readRequired(Member{Access::storage(m_object), find(key)}, key, ExpectedJson::Number, toNumber);
}

std::optional<double> JsonReader::optionalNumber(const JsonKey &key) const
{
    return readOptional(Member{Access::storage(m_object), find(key)}, key, ExpectedJson::Number, toNumber);
}

QString JsonReader::requiredText(const JsonKey &key) const
{
    return readRequired(Member{Access::storage(m_object), find(key)}, key, ExpectedJson::Text, toText);
}

std::optional<QString> JsonReader::optionalText(const JsonKey &key) const
{
    return readOptional(Member{Access::storage(m_object), find(key)}, key, ExpectedJson::Text, toText);
}

bool JsonReader::requiredBoolean(const JsonKey &key) const
{
    return readRequired(Member{Access::storage(m_object), find(key)}, key, ExpectedJson::Boolean, toBoolean);
}

std::optional<bool> JsonReader::optionalBoolean(const JsonKey &key) const
{
    return readOptional(Member{Access::storage(m_object), find(key)}, key, ExpectedJson::Boolean, toBoolean);
}

std::optional<JsonObject> JsonReader::optionalObject(const JsonKey &key) const
{
    const std::optional<JsonObject> object = objectMember(key);
    return object ? std::optional(copied(*object)) : std::nullopt;
}

std::optional<QDateTime> JsonReader::optionalDateTime(const JsonKey &key) const
{
    return readOptional(Member{Access::storage(m_object), find(key)}, key, ExpectedJson::DateTime, toDateTime);
}

} // namespace sonovela
