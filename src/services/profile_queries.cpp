#include "services/profile_queries.h"

#include "services/auth_service.h"
#include "services/profile_service.h"

namespace sonovela {

namespace {

QCoro::Task<std::optional<User>> fetchUserProfile(QueryContext context)
{
    if (context.watch(authStateProvider) != AuthStatus::authenticated)
        co_return std::nullopt;
    ProfileService &profiles = context.read(profileServiceProvider);
    std::optional<User> profile;
    try {
        profile = co_await profiles.getMyProfile();
    } catch (...) {
        // Unreachable server, refused request or malformed answer: no profile to show.
    }
    co_return profile;
}

QCoro::Task<std::optional<User>> fetchPublicDjProfile(QueryContext context, qint64 djId)
{
    return context.read(profileServiceProvider).getPublicDjProfile(djId);
}

} // namespace

const QueryProvider<std::optional<User>> userProfileProvider{"userProfileProvider", fetchUserProfile};
const FamilyProvider<std::optional<User>, qint64> publicDjProfileProvider{"publicDjProfileProvider", fetchPublicDjProfile};

} // namespace sonovela
