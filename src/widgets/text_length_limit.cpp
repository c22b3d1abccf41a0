#include "widgets/text_length_limit.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace sonovela {

RefusedSpan refusedByLimit(const QString &before, const QString &after, qsizetype maximum)
{
    const qsizetype allowed = std::max(maximum, before.size());
    if (maximum < 0 || after.size() <= allowed)
        return {};
    // The inserted characters lie between the part both texts start with and the part they end with.
    const qsizetype shorter = std::min(before.size(), after.size());
    qsizetype prefix = 0;
    while (prefix < shorter && before[prefix] == after[prefix])
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < shorter - prefix && before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    const qsizetype insertedEnd = after.size() - suffix;
    return {insertedEnd - (after.size() - allowed), insertedEnd};
}

QString keptByLimit(const QString &before, const QString &after, qsizetype maximum)
{
    const RefusedSpan refused = refusedByLimit(before, after, maximum);
    return QString(after).remove(refused.start, refused.end - refused.start);
}

QVariantMap TextLengthLimit::refused(const QString &before, const QString &after) const
{
    const RefusedSpan span = refusedByLimit(before, after, m_maximum);
    return {{u"start"_s, span.start}, {u"end"_s, span.end}};
}

} // namespace sonovela
