#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <utility>

namespace sonovela {

namespace json {
struct Storage;
struct Access;
} // namespace json

class JsonArray;
class JsonObject;

// An immutable JSON value as the server wrote it: object members keep their order, and an
// integer (a number written without fraction or exponent that fits in 64 bits) stays apart from
// a fraction, so 3 and 3.0 are different values. A whole answer shares one compact storage, and
// copies of a value or of any part of it are cheap.
class JsonValue {
public:
    enum class Type : quint8 { Undefined, Null, Bool, Integer, Double, String, Array, Object };

    JsonValue() = default; // null
    JsonValue(std::nullptr_t) {}
    JsonValue(bool value);
    JsonValue(int value);
    JsonValue(qint64 value);
    JsonValue(double value);
    JsonValue(const QString &value);
    JsonValue(const JsonArray &array);
    JsonValue(const JsonObject &object);
    // Without this a string literal would silently become the boolean true.
    JsonValue(const char *) = delete;

    // What a missing member reads as; it never appears inside an array or object.
    static JsonValue undefined();

    Type type() const;
    bool isUndefined() const { return type() == Type::Undefined; }
    bool isNull() const { return type() == Type::Null; }
    bool isBool() const { return type() == Type::Bool; }
    bool isInteger() const { return type() == Type::Integer; }
    bool isDouble() const { return type() == Type::Double; }
    bool isNumber() const { return isInteger() || isDouble(); }
    bool isString() const { return type() == Type::String; }
    bool isArray() const { return type() == Type::Array; }
    bool isObject() const { return type() == Type::Object; }

    // Each returns its default when the value is of another type.
    bool toBool(bool defaultValue = false) const;
    qint64 toInteger(qint64 defaultValue = 0) const; // integers only
    double toDouble(double defaultValue = 0) const;  // integers and fractions
    QString toString() const;
    JsonArray toArray() const;
    JsonObject toObject() const;

    // The member `key` of an object; undefined when absent or when this is no object.
    JsonValue operator[](QStringView key) const;

    // Compact JSON text, members in their order.
    QByteArray toJson() const;

    // Same type and content; objects also need their members in the same order.
    friend bool operator==(const JsonValue &, const JsonValue &);

private:
    friend class JsonArray;
    friend class JsonObject;
    friend struct json::Access;

    JsonValue(std::shared_ptr<json::Storage> storage, quint32 index) : m_storage(std::move(storage)), m_index(index) {}

    // Without storage, m_index tells null (0) from undefined (1).
    std::shared_ptr<json::Storage> m_storage;
    quint32 m_index = 0;
};

// A JSON array; built in code by appending, or a view into a parsed answer.
class JsonArray {
public:
    JsonArray();
    JsonArray(std::initializer_list<JsonValue> elements);

    qsizetype size() const;
    bool isEmpty() const { return size() == 0; }
    // Walks from the start: use iteration for whole arrays.
    JsonValue at(qsizetype index) const;
    void append(const JsonValue &value);

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = JsonValue;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = JsonValue;

        JsonValue operator*() const;
        const_iterator &operator++();
        friend bool operator==(const const_iterator &a, const const_iterator &b) { return a.m_index == b.m_index; }

    private:
        friend class JsonArray;
        const_iterator(const std::shared_ptr<json::Storage> *storage, quint32 index) : m_storage(storage), m_index(index) {}
        const std::shared_ptr<json::Storage> *m_storage = nullptr; // the container's
        quint32 m_index = 0;
    };
    const_iterator begin() const;
    const_iterator end() const;

    QByteArray toJson() const;
    friend bool operator==(const JsonArray &a, const JsonArray &b) { return JsonValue(a) == JsonValue(b); }

private:
    friend class JsonValue;
    friend struct json::Access;
    JsonArray(std::shared_ptr<json::Storage> storage, quint32 index) : m_storage(std::move(storage)), m_index(index) {}
    void makeAppendable();

    std::shared_ptr<json::Storage> m_storage;
    quint32 m_index = 0;
};

// A JSON object whose members keep their order: the order received, or the order of insertion.
// Names are unique: a parsed answer that repeats a name keeps the first position with the last
// value, and inserting a present name replaces its value in place.
class JsonObject {
public:
    struct Member {
        QString key;
        JsonValue value;
    };

    JsonObject();
    JsonObject(std::initializer_list<std::pair<QString, JsonValue>> members);

    qsizetype size() const;
    bool isEmpty() const { return size() == 0; }
    bool contains(QStringView name) const;
    // Undefined when absent.
    JsonValue value(QStringView name) const;
    JsonValue operator[](QStringView name) const { return value(name); }
    // An undefined value removes the member, as a missing one reads as undefined.
    void insert(const QString &name, const JsonValue &value);
    void remove(QStringView name);

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Member;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = Member;

        QString key() const;
        JsonValue value() const;
        Member operator*() const { return {key(), value()}; }
        const_iterator &operator++();
        friend bool operator==(const const_iterator &a, const const_iterator &b) { return a.m_index == b.m_index; }

    private:
        friend class JsonObject;
        const_iterator(const std::shared_ptr<json::Storage> *storage, quint32 index) : m_storage(storage), m_index(index) {}
        const std::shared_ptr<json::Storage> *m_storage = nullptr; // the container's
        quint32 m_index = 0;                                       // the member's name
    };
    const_iterator begin() const;
    const_iterator end() const;

    QByteArray toJson() const;
    friend bool operator==(const JsonObject &a, const JsonObject &b) { return JsonValue(a) == JsonValue(b); }

private:
    friend class JsonValue;
    friend struct json::Access;
    JsonObject(std::shared_ptr<json::Storage> storage, quint32 index) : m_storage(std::move(storage)), m_index(index) {}
    // The node of the member's value, or 0 when absent.
    quint32 find(QStringView name) const;
    void makeAppendable();

    std::shared_ptr<json::Storage> m_storage;
    quint32 m_index = 0;
};

} // namespace sonovela
