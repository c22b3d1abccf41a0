#pragma once

#include "core/container.h"
#include "models/user.h"

#include <optional>

namespace sonovela {

// The signed-in user's profile. None while signed out and after any failure: screens show
// their no-profile state instead of an error.
extern const QueryProvider<std::optional<User>> userProfileProvider;
// A DJ's public profile, keyed by the DJ's user id; none when the server has no profile to give.
extern const FamilyProvider<std::optional<User>, qint64> publicDjProfileProvider;

} // namespace sonovela
