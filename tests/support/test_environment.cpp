#include "test_environment.h"

#include "core/core_providers.h"
#include "services/api_config.h"
#include "services/api_service.h"
#include "services/audio/audio_player_provider.h"
#include "services/auth_service.h"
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
    if (tokens == TokenStore::memory) {
        container.overrideWith(secureStorageProvider, [this](Container &) {
            auto memory = std::make_unique<MemorySecureStore>();
            store = memory.get();
            return memory;
        });
    }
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

bool TestEnvironment::startSignedIn()
{
    signIn();
    server.answer("GET", QStringLiteral("/profile/me"), 200, R"({"id":1,"username":"oyente"})");
    const AuthNotifier &auth = container.read(authStateProvider);
    return QTest::qWaitFor([&auth] { return auth.state() == AuthStatus::authenticated; }, 5000);
}

bool TestEnvironment::requestsEnded()
{
    // Checked after each turn of the event loop, so whoever awaited the last answer has handled it.
    const ApiService &api = container.read(apiServiceProvider);
    return QTest::qWaitFor([&api] { return api.requestsInFlight() == 0; }, 5000);
}

} // namespace sonovela::testing
