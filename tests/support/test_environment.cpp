#include "test_environment.h"

#include "core/core_providers.h"
#include "services/api_config.h"
#include "services/secure_store.h"

namespace sonovela::testing {

TestEnvironment::TestEnvironment()
{
    const QUrl baseUrl = server.baseUrl();
    container.overrideWith(apiConfigProvider, [baseUrl](Container &) {
        auto config = std::make_unique<ApiConfig>();
        config->baseUrl = baseUrl;
        return config;
    });
    container.overrideWith(schedulerProvider, [this](Container &) {
        auto manual = std::make_unique<ManualScheduler>();
        scheduler = manual.get();
        return manual;
    });
    container.overrideWith(secureStorageProvider, [this](Container &) {
        auto memory = std::make_unique<MemorySecureStore>();
        store = memory.get();
        return memory;
    });
    container.read(schedulerProvider);
    container.read(secureStorageProvider);
}

void TestEnvironment::signIn(const QString &accessToken, const QString &refreshToken)
{
    store->setValue(QString::fromLatin1(tokenKeys::accessToken), accessToken);
    store->setValue(QString::fromLatin1(tokenKeys::refreshToken), refreshToken);
}

} // namespace sonovela::testing
