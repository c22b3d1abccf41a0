#include "services/user_profile_provider.h"

#include "models/answer_reader.h"
#include "services/api_service.h"
#include "services/auth_service.h"

using namespace Qt::StringLiterals;

namespace sonovela {

namespace {

QCoro::Task<std::optional<User>> fetchUserProfile(QueryContext context)
{
    if (context.watch(authStateProvider) != AuthStatus::authenticated)
        co_return std::nullopt;
    ApiService &api = context.read(apiServiceProvider);
    std::optional<User> profile;
    try {
        const QJsonValue answer = co_await api.get(u"/profile/me"_s);
        profile = readRecordAnswer<User>(answer);
    } catch (...) {
        // Unreachable server, refused request or malformed answer: no profile to show.
    }
    co_return profile;
}

} // namespace

const QueryProvider<std::optional<User>> userProfileProvider{"userProfileProvider", fetchUserProfile};

} // namespace sonovela
