#include "services/profile_queries.h"

#include "services/api_failure.h"
#include "services/auth_notifier.h"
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
    } catch (const ApiFailure &failure) {
        // A server out of reach is not a missing profile: the screens say so and load again once it is back.
        if (isConnectionFailure(failure))
            throw;
    } catch (...) {
        // A refused request or a malformed answer: no profile to show.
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
