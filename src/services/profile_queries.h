#pragma once

#include "core/container.h"
#include "models/user.h"

#include <optional>

namespace sonovela {

// The signed-in user's profile. None while signed out and after any failure: screens show
// their no-profile state instead of an error.
extern const QueryProvider<std::optional<User>> userProfileProvider;
// A DJ's public profile, keyed by the DJ's user id.
extern const FamilyProvider<User, qint64> publicDjProfileProvider;

} // namespace sonovela
