#pragma once

#include "core/container.h"
#include "core/state_notifier.h"

#include <QCoroTask>

namespace sonovela {

class ApiService;
class SecureStore;
class SignInGeneration;

enum class AuthStatus { unknown, authenticated, unauthenticated, loading };

struct RegistrationResult {
    bool success = false;
    QString message;
    bool operator==(const RegistrationResult &) const = default;
};

// Knows whether a user is signed in; signs in, registers, signs out, changes the password. Signs
// out, too, when the API client says the session expired.
class AuthNotifier : public StateNotifier<AuthStatus> {
    Q_OBJECT
public:
    explicit AuthNotifier(Container &container);
    ~AuthNotifier() override;

    QCoro::Task<void> login(QString email, QString password);
    // `register` of the server's vocabulary; the word is reserved in C++.
    QCoro::Task<RegistrationResult> registerUser(QString username, QString email, QString password, bool isDj);
    // A call while a sign-out runs waits for that one. When the secure store keeps a token it
    // could not delete, a red snack bar tells the user how to remove it.
    QCoro::Task<void> logout();
    QCoro::Task<void> changePassword(QString currentPassword, QString newPassword);

    // The start-up check could not reach the server: signed out, the stored sign-in kept to be
    // checked again.
    bool serverUnreachable() const { return m_serverUnreachable; }
    // Checks the stored sign-in again while the server was unreachable; a sign-in typed meanwhile wins.
    QCoro::Task<void> recheckStoredSignIn();

Q_SIGNALS:
    void serverUnreachableChanged();
    void signOutEnded();

private:
    QCoro::Task<void> checkInitialStatus();
    // Whether the server accepts the stored token; notes whether it could not be reached.
    QCoro::Task<bool> verifyStoredSignIn();
    void setServerUnreachable(bool unreachable);

    Container &m_container;
    ApiService &m_apiService;
    SecureStore &m_storage;
    SignInGeneration &m_signIn;
    bool m_signingOut = false;
    bool m_serverUnreachable = false;
};

extern const Provider<AuthNotifier> authStateProvider;

} // namespace sonovela
