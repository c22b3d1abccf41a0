#pragma once

#include "models/user.h"

#include <QVariant>

#include <optional>

namespace sonovela {

// The profile the profile screen hands to the edit screen, carried as a navigation argument.
QVariant userArgument(const User &user);
// The profile in an argument; none when it holds something else.
std::optional<User> userFromArgument(const QVariant &argument);

} // namespace sonovela
