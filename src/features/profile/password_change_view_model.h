#pragma once

#include "core/view_model.h"

#include <QCoroTask>
#include <QtQmlIntegration>

namespace sonovela {

// The password section of the edit-profile screen: its own form, validated only when sent, and its
// own request; independent of the profile save, whose running only disables its button.
class PasswordChangeViewModel : public sonovela::ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString currentPassword READ currentPassword WRITE setCurrentPassword NOTIFY fieldsChanged)
    Q_PROPERTY(QString newPassword READ newPassword WRITE setNewPassword NOTIFY fieldsChanged)
    Q_PROPERTY(QString confirmPassword READ confirmPassword WRITE setConfirmPassword NOTIFY fieldsChanged)
    Q_PROPERTY(QString currentPasswordError READ currentPasswordError NOTIFY validated)
    Q_PROPERTY(QString newPasswordError READ newPasswordError NOTIFY validated)
    Q_PROPERTY(QString confirmPasswordError READ confirmPasswordError NOTIFY validated)
    // Whether the profile save runs; set by the screen.
    Q_PROPERTY(bool profileSaving READ profileSaving WRITE setProfileSaving NOTIFY stateChanged)
    Q_PROPERTY(bool isChanging READ isChanging NOTIFY stateChanged)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY stateChanged)
public:
    static constexpr int minPasswordLength = 6;

    using ViewModel::ViewModel;

    QString currentPassword() const { return m_currentPassword; }
    void setCurrentPassword(const QString &password);
    QString newPassword() const { return m_newPassword; }
    void setNewPassword(const QString &password);
    QString confirmPassword() const { return m_confirmPassword; }
    void setConfirmPassword(const QString &password);
    QString currentPasswordError() const { return m_currentPasswordError; }
    QString newPasswordError() const { return m_newPasswordError; }
    QString confirmPasswordError() const { return m_confirmPasswordError; }
    bool profileSaving() const { return m_profileSaving; }
    void setProfileSaving(bool saving);
    bool isChanging() const { return m_isChanging; }
    bool canSubmit() const { return !m_profileSaving && !m_isChanging; }

    // Validates and, when the form is valid, changes the password.
    Q_INVOKABLE void submit();

Q_SIGNALS:
    void fieldsChanged();
    void validated();
    void stateChanged();
    // The form passed: the screen lets go of the keyboard focus.
    void focusReleaseRequested();

protected:
    void start() override {}

private:
    bool validate();
    QCoro::Task<void> changePassword();
    void setChanging(bool changing);

    QString m_currentPassword;
    QString m_newPassword;
    QString m_confirmPassword;
    QString m_currentPasswordError;
    QString m_newPasswordError;
    QString m_confirmPasswordError;
    bool m_profileSaving = false;
    bool m_isChanging = false;
};

} // namespace sonovela
