#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <atomic>
#include <string_view>
#include <vector>

namespace sonovela {

class JsonKeySet;

// The name of a record member, built once per record type (a function-local static). A key of a
// JsonKeySet is found by the one pass a JsonReader makes over an object; a key on its own is
// looked for in the object when it is read.
class JsonKey {
public:
    explicit JsonKey(const QString &name);
    JsonKey(JsonKeySet &set, const QString &name);
    JsonKey(const JsonKey &) = delete;
    JsonKey &operator=(const JsonKey &) = delete;

    const QString &name() const { return m_name; }
    std::string_view utf8() const { return {m_utf8.constData(), std::size_t(m_utf8.size())}; }

private:
    friend class JsonReader;

    QString m_name;
    QByteArray m_utf8;
    const JsonKeySet *m_set = nullptr;
    int m_slot = -1; // its place in m_set
};

// The names one record reads: derive the record's key struct from it and declare each key with
// the set (`const JsonKey id{*this, u"id"_s};`).
class JsonKeySet {
public:
    JsonKeySet();
    JsonKeySet(const JsonKeySet &) = delete;
    JsonKeySet &operator=(const JsonKeySet &) = delete;

    qsizetype size() const { return qsizetype(m_keys.size()); }
    // The slot of the key called `name`, or -1; `position` is where the member sits in its object.
    int slotOf(std::string_view name, qsizetype position) const;

private:
    friend class JsonKey;
    int add(const JsonKey &key);

    std::vector<const JsonKey *> m_keys;
    // The objects of one answer share their shape: which key each position held last is checked
    // before the others. Only a hint, always verified; atomic so concurrent readers stay well defined.
    static constexpr std::size_t rememberedPositions = 64;
    mutable std::array<std::atomic<int>, rememberedPositions> m_slotAtPosition;
};

} // namespace sonovela
