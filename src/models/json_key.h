#pragma once

#include <QCborValue>
#include <QString>

#include <atomic>

namespace sonovela {

// The name of a record member, built once per record type (a function-local static). Besides
// the name it keeps where the member sat in the last object read: the objects of one answer
// share their shape, so JsonReader checks that position first and usually skips the search.
class JsonKey {
public:
    explicit JsonKey(const QString &name) : m_name(name), m_cborName(name) {}
    JsonKey(const JsonKey &) = delete;
    JsonKey &operator=(const JsonKey &) = delete;

    const QString &name() const { return m_name; }

private:
    friend class JsonReader;

    QString m_name;
    QCborValue m_cborName; // compared in place with an object's keys, without allocating
    // Only a hint, always checked before use; atomic so concurrent readers stay well defined.
    mutable std::atomic<qsizetype> m_lastIndex{-1};
};

} // namespace sonovela
