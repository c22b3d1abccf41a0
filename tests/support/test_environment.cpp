#include "test_environment.h"

#include "built_multimedia_module.h"
#include "core/core_providers.h"
#include "services/api_config.h"
#include "services/api_service.h"
#include "services/audio/audio_player_provider.h"
#include "services/secure_store.h"

#include <QTest>

#include <memory>

namespace sonovela::testing {

TestEnvironment::TestEnvironment(TokenStore tokens)
{
    container.overrideWith(apiConfigProvider, [this](Container &) {
        auto config = std::make_unique<ApiConfig>();
        config->baseUrl = baseUrl;
        config->connectTimeout = requestTimeout;
        config->receiveTimeout = receiveTimeout.value_or(requestTimeout);
        return config;
    });
    container.overrideWith(schedulerProvider, [this](Container &) {
        auto manual = std::make_unique<ManualScheduler>();
        scheduler = manual.get();
        return manual;
    });
    if (tokens == TokenStore::Memory) {
        container.overrideWith(secureStorageProvider, [this](Container &) {
            auto memory = std::make_unique<MemorySecureStore>();
            store = memory.get();
            return memory;
        });
    }
    // The camera through the real module, as the app has it.
    container.overrideWith(multimediaModuleProvider,
                           [](Container &) { return std::make_unique<MultimediaModule>(builtMultimediaModulePaths()); });
    container.overrideWith(audioPlayerProvider, [this](Container &) {
        auto fake = std::make_unique<FakeAudioPlayer>();
        audio = fake.get();
        return fake;
    });
    container.read(schedulerProvider);
    container.read(secureStorageProvider);
}

void TestEnvironment::signIn(const QString &accessToken, const QString &refreshToken)
{
    store->setValue(QString::fromLatin1(tokenKeys::accessToken), accessToken);
    store->setValue(QString::fromLatin1(tokenKeys::refreshToken), refreshToken);
}

bool TestEnvironment::startSignedIn(const QByteArray &profile, const QList<FakeHttpServer::Answer> &laterProfiles)
{
    signIn();
    server.answer("GET", QStringLiteral("/profile/me"), 200, profile);
    for (const FakeHttpServer::Answer &later : laterProfiles)
        server.enqueue("GET", QStringLiteral("/profile/me"), later);
    return authSettlesAs(AuthStatus::authenticated);
}

bool TestEnvironment::authSettlesAs(AuthStatus expected)
{
    const AuthNotifier &auth = container.read(authStateProvider);
    return QTest::qWaitFor([&auth, expected] { return auth.state() == expected; }, 5000);
}

bool TestEnvironment::advanceUntil(Milliseconds limit, const std::function<bool()> &done)
{
    for (Milliseconds passed{0}; !done(); passed += std::chrono::seconds(1)) {
        if (passed >= limit)
            return false;
        scheduler->advance(std::chrono::seconds(1));
        if (!requestsEnded())
            return false;
    }
    return true;
}

bool TestEnvironment::requestsEnded()
{
    // Checked after each turn of the event loop, so whoever awaited the last answer has handled it.
    const ApiService &api = container.read(apiServiceProvider);
    return QTest::qWaitFor([&api] { return api.requestsInFlight() == 0; }, 5000);
}

} // namespace sonovela::testing
