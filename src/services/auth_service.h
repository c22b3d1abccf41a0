#pragma once

#include "core/container.h"
#include "core/state_notifier.h"

#include <QCoroTask>

namespace sonovela {

class ApiService;
class SecureStore;

enum class AuthStatus { unknown, authenticated, unauthenticated, loading };

struct RegistrationResult {
    bool success = false;
    QString message;
    bool operator==(const RegistrationResult &) const = default;
};

// Knows whether a user is signed in; signs in, registers, signs out, changes the password.
class AuthNotifier : public StateNotifier<AuthStatus> {
    Q_OBJECT
public:
    explicit AuthNotifier(Container &container);

    QCoro::Task<void> login(QString email, QString password);
    // `register` of the server's vocabulary; the word is reserved in C++.
    QCoro::Task<RegistrationResult> registerUser(QString username, QString email, QString password, bool isDj);
    QCoro::Task<void> logout();
    QCoro::Task<void> changePassword(QString currentPassword, QString newPassword);

private:
    QCoro::Task<void> checkInitialStatus();

    Container &m_container;
    ApiService &m_apiService;
    SecureStore &m_storage;
};

extern const Provider<AuthNotifier> authStateProvider;

} // namespace sonovela
