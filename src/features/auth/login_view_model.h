#pragma once

#include "core/view_model.h"

#include <QCoroTask>
#include <QtQmlIntegration>

namespace sonovela {

class AuthNotifier;

// The sign-in form: validates on submit, signs in through the authentication state and shows the
// server's refusal. A successful sign-in needs nothing more: the root gate replaces this screen.
class LoginViewModel : public sonovela::ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY emailChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged)
    Q_PROPERTY(QString emailError READ emailError NOTIFY validated)
    Q_PROPERTY(QString passwordError READ passwordError NOTIFY validated)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    // Under the title while the stored sign-in waits for the server to be reachable again; else empty.
    Q_PROPERTY(QString offlineNotice READ offlineNotice NOTIFY offlineNoticeChanged)
public:
    using ViewModel::ViewModel;

    QString email() const { return m_email; }
    void setEmail(const QString &email);
    QString password() const { return m_password; }
    void setPassword(const QString &password);
    QString emailError() const { return m_emailError; }
    QString passwordError() const { return m_passwordError; }
    QString errorText() const { return m_errorText; }
    bool busy() const { return m_busy; }
    QString offlineNotice() const;

    // Validates and, when the form is valid, signs in; ignored while a sign-in runs.
    Q_INVOKABLE void submit();
    // Opens the registration screen; ignored while a sign-in runs.
    Q_INVOKABLE void openRegistration();

Q_SIGNALS:
    void emailChanged();
    void passwordChanged();
    void validated();
    void errorTextChanged();
    void busyChanged();
    void offlineNoticeChanged();

protected:
    void start() override;

private:
    bool validate();
    QCoro::Task<void> loginUser();
    void setErrorText(const QString &text);
    void setBusy(bool busy);

    QString m_email;
    QString m_password;
    QString m_emailError;
    QString m_passwordError;
    QString m_errorText;
    bool m_busy = false;
    const AuthNotifier *m_auth = nullptr;
};

} // namespace sonovela
