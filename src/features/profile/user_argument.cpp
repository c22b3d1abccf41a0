#include "features/profile/user_argument.h"

namespace sonovela {

QVariant userArgument(const User &user)
{
    return QVariant::fromValue(user);
}

std::optional<User> userFromArgument(const QVariant &argument)
{
    // QVariant::value() would need a default-constructed User, which the record does not allow.
    if (argument.metaType() != QMetaType::fromType<User>())
        return std::nullopt;
    return *static_cast<const User *>(argument.constData());
}

} // namespace sonovela
