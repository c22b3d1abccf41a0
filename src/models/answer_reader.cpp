#include "models/answer_reader.h"

namespace sonovela {

QJsonObject answerObject(const QJsonValue &answer)
{
    if (!answer.isObject())
        throw RecordTypeError(QString(), ExpectedJson::Object, describeReceived(answer));
    return answer.toObject();
}

} // namespace sonovela
