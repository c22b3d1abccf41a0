#pragma once

#include <QString>
#include <QStringList>

namespace sonovela::testing {

// The secrets the account scenario (account_scenario.cpp) uses; none may show in its output.
struct AccountSecrets {
    static inline const QString wrongPassword = QStringLiteral("intento-fallido-Qx81");
    static inline const QString currentPassword = QStringLiteral("clave actual/ñandú#42");
    static inline const QString newPassword = QStringLiteral("nueva&clave=Zk93?");
    static inline const QString accessToken = QStringLiteral("7.1999999999.a1f0c3d9e8b7a6f5e4d3c2b1a0f9e8d7");
    static inline const QString renewedAccessToken = QStringLiteral("7.2000000900.0f1e2d3c4b5a69788796a5b4c3d2e1f0");
    static inline const QString refreshToken = QStringLiteral("b64cA9tF2qL7vX0zR5nW8yK3jH6mP1sD4gU");

    static QStringList all()
    {
        return {wrongPassword, currentPassword, newPassword, accessToken, renewedAccessToken, refreshToken};
    }
};

} // namespace sonovela::testing
