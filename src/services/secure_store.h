#pragma once

#include "core/container.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace sonovela {

// A secure key-value store of texts. Reads yield nothing for a missing key.
class SecureStore {
public:
    virtual ~SecureStore() = default;
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    virtual QCoro::Task<void> write(QString key, QString value) = 0;
    virtual QCoro::Task<void> remove(QString key) = 0;
};

namespace tokenKeys {
inline constexpr auto accessToken = "jwt_token";
inline constexpr auto refreshToken = "refresh_token";
} // namespace tokenKeys

extern const Provider<SecureStore> secureStorageProvider;

} // namespace sonovela
