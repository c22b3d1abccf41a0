#pragma once

#include "core/app_error.h"

#include <QAnyStringView>
#include <QString>

namespace sonovela {

// The JSON type a record member must have.
enum class ExpectedJson { Integer, Number, Text, Boolean, Object, Array, DateTime };

// A server answer that does not have the shape of the record built from it. Raised instead of
// an ApiFailure so callers can tell a malformed answer from a refused request.
class RecordTypeError : public AppError {
public:
    // member: where the bad value sits, e.g. "dj_id", "collective.id" or "[3].dj_id"; empty
    // when the whole answer has the wrong shape.
    // received: how the value looked, e.g. "es null" (see describeReceived).
    RecordTypeError(QString member, ExpectedJson expected, QString received);

    const QString &member() const { return m_member; }
    ExpectedJson expected() const { return m_expected; }
    QString text() const override;

    // The same failure seen from the object or list that holds the bad record.
    RecordTypeError insideMember(QAnyStringView key) const;
    RecordTypeError insideElement(qsizetype index) const;

private:
    QString m_member;
    ExpectedJson m_expected;
    QString m_received;
};

} // namespace sonovela
