#include "models/record_type_error.h"

using namespace Qt::StringLiterals;

namespace sonovela {

namespace {

QString expectedName(ExpectedJson expected)
{
    switch (expected) {
    case ExpectedJson::Integer:
        return u"un entero"_s;
    case ExpectedJson::Number:
        return u"un número"_s;
    case ExpectedJson::Text:
        return u"un texto"_s;
    case ExpectedJson::Boolean:
        return u"un booleano"_s;
    case ExpectedJson::Object:
        return u"un objeto"_s;
    case ExpectedJson::Array:
        return u"una lista"_s;
    case ExpectedJson::DateTime:
        return u"un texto con fecha ISO 8601"_s;
    }
    return {};
}

// A member path reads like "collective.id"; list positions read like "[3]".
QString joined(const QString &outer, const QString &inner)
{
    if (inner.isEmpty() || inner.startsWith(u'['))
        return outer + inner;
    return outer + u'.' + inner;
}

} // namespace

RecordTypeError::RecordTypeError(QString member, ExpectedJson expected, QString received)
    : m_member(std::move(member)), m_expected(expected), m_received(std::move(received))
{
}

QString RecordTypeError::text() const
{
    const QString where = m_member.isEmpty() ? u"la respuesta"_s : u'"' + m_member + u'"';
    return u"Dato inesperado en %1: se esperaba %2, pero %3."_s.arg(where, expectedName(m_expected), m_received);
}

RecordTypeError RecordTypeError::insideMember(QAnyStringView key) const
{
    return RecordTypeError(joined(key.toString(), m_member), m_expected, m_received);
}

RecordTypeError RecordTypeError::insideElement(qsizetype index) const
{
    return RecordTypeError(joined(u'[' + QString::number(index) + u']', m_member), m_expected, m_received);
}

} // namespace sonovela
