#pragma once

#include "models/collective.h"

#include <QString>
#include <QVariantMap>

namespace sonovela {

// A collective as it travels to a pushed screen: a map of its fields ("id", "name", "bio",
// "imageUrl"), read back into plain values.
struct CollectiveArgument {
    qint64 id = 0;
    QString name;
    QString bio;      // empty when the collective has none
    QString imageUrl; // empty when the collective has none

    static QVariantMap toMap(const Collective &collective);
    static CollectiveArgument fromMap(const QVariantMap &map);
};

} // namespace sonovela
