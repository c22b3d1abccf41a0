#pragma once

#include "widgets/page_view_model.h"

#include <QCoroTask>
#include <QtQmlIntegration>

namespace sonovela {

// The form that founds a collective: name, short description and access key, all sent trimmed.
// On success the user lands back on the tabs, a member of the new collective.
class CreateCollectiveViewModel : public sonovela::PageViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY fieldsChanged)
    Q_PROPERTY(QString bio READ bio WRITE setBio NOTIFY fieldsChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY fieldsChanged)
    Q_PROPERTY(QString nameError READ nameError NOTIFY validated)
    Q_PROPERTY(QString passwordError READ passwordError NOTIFY validated)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    using PageViewModel::PageViewModel;

    QString name() const { return m_name; }
    void setName(const QString &name);
    QString bio() const { return m_bio; }
    void setBio(const QString &bio);
    QString password() const { return m_password; }
    void setPassword(const QString &password);
    QString nameError() const { return m_nameError; }
    QString passwordError() const { return m_passwordError; }
    bool busy() const { return m_busy; }

    // Validates and, when the form is valid, creates; ignored while a creation runs.
    Q_INVOKABLE void submitForm();

Q_SIGNALS:
    void fieldsChanged();
    void validated();
    void busyChanged();

protected:
    void start() override {}

private:
    bool validate();
    QCoro::Task<void> create();
    void setBusy(bool busy);

    QString m_name;
    QString m_bio;
    QString m_password;
    QString m_nameError;
    QString m_passwordError;
    bool m_busy = false;
};

} // namespace sonovela
