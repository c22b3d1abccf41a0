#pragma once

#include "widgets/page_view_model.h"

#include <QCoroTask>
#include <QtQmlIntegration>

namespace sonovela {

// The registration form: validates on submit, registers through the authentication state and
// reports the outcome in a snack bar; on success it returns to the sign-in screen.
class RegisterViewModel : public sonovela::PageViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString username MEMBER m_username NOTIFY usernameChanged)
    Q_PROPERTY(QString email MEMBER m_email NOTIFY emailChanged)
    Q_PROPERTY(QString password MEMBER m_password NOTIFY passwordChanged)
    Q_PROPERTY(QString confirmation MEMBER m_confirmation NOTIFY confirmationChanged)
    Q_PROPERTY(bool isDj MEMBER m_isDj NOTIFY isDjChanged)
    Q_PROPERTY(QString usernameError READ usernameError NOTIFY validated)
    Q_PROPERTY(QString emailError READ emailError NOTIFY validated)
    Q_PROPERTY(QString passwordError READ passwordError NOTIFY validated)
    Q_PROPERTY(QString confirmationError READ confirmationError NOTIFY validated)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    static constexpr int successMessageMs = 3000;

    using PageViewModel::PageViewModel;

    QString usernameError() const { return m_usernameError; }
    QString emailError() const { return m_emailError; }
    QString passwordError() const { return m_passwordError; }
    QString confirmationError() const { return m_confirmationError; }
    bool busy() const { return m_busy; }

    // Validates and, when the form is valid, registers; ignored while a registration runs.
    Q_INVOKABLE void submit();

Q_SIGNALS:
    void usernameChanged();
    void emailChanged();
    void passwordChanged();
    void confirmationChanged();
    void isDjChanged();
    void validated();
    void busyChanged();

protected:
    void start() override {}
    // The way back to the sign-in screen waits while a registration runs.
    bool mayClose() const override { return !m_busy; }

private:
    bool validate();
    QCoro::Task<void> registerUser();
    void setBusy(bool busy);

    QString m_username;
    QString m_email;
    QString m_password;
    QString m_confirmation;
    bool m_isDj = false;
    QString m_usernameError;
    QString m_emailError;
    QString m_passwordError;
    QString m_confirmationError;
    bool m_busy = false;
};

} // namespace sonovela
