#pragma once

#include "models/json_reader.h"

#include <QJsonValue>

namespace sonovela {

// Reads a whole server answer into records. An answer of the wrong shape raises a
// RecordTypeError about the answer itself; nothing is built from part of an answer.

// The answer, which must be an object.
QJsonObject answerObject(const QJsonValue &answer);

// One record from an object answer.
template<typename Record>
Record readRecordAnswer(const QJsonValue &answer)
{
    return Record::fromJson(answerObject(answer));
}

// One record per element of an array answer (see readRecordArray).
template<typename Record>
QList<Record> readRecordListAnswer(const QJsonValue &answer)
{
    if (!answer.isArray())
        throw RecordTypeError(QString(), ExpectedJson::Array, describeReceived(answer));
    return readRecordArray<Record>(answer.toArray());
}

// One record from the member `name` of an object answer; the member must be an object.
template<typename Record>
Record readRecordMember(const QJsonValue &answer, const QString &name)
{
    const QJsonValue member = answerObject(answer).value(name);
    if (!member.isObject())
        throw RecordTypeError(name, ExpectedJson::Object, describeReceived(member));
    try {
        return Record::fromJson(member.toObject());
    } catch (const RecordTypeError &error) {
        throw error.insideMember(name);
    }
}

} // namespace sonovela
