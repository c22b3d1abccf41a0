#pragma once

#include "core/view_model.h"

#include <QCoroTask>
#include <QtQmlIntegration>

namespace sonovela {

// The dialog that joins one collective: a plain confirmation for the main collective ("Sonovela",
// exactly), the access key for any other. The key is sent exactly as typed.
class JoinDialogViewModel : public sonovela::ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qint64 collectiveId READ collectiveId WRITE setCollectiveId NOTIFY collectiveChanged)
    Q_PROPERTY(QString collectiveName READ collectiveName WRITE setCollectiveName NOTIFY collectiveChanged)
    Q_PROPERTY(bool isDefaultCollective READ isDefaultCollective NOTIFY collectiveChanged)
    Q_PROPERTY(QString title READ title NOTIFY collectiveChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged)
    Q_PROPERTY(QString keyError READ keyError NOTIFY keyErrorChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    static inline const QString defaultCollectiveName = QStringLiteral("Sonovela");

    using ViewModel::ViewModel;

    qint64 collectiveId() const { return m_collectiveId; }
    void setCollectiveId(qint64 collectiveId);
    QString collectiveName() const { return m_collectiveName; }
    void setCollectiveName(const QString &collectiveName);
    bool isDefaultCollective() const { return m_collectiveName == defaultCollectiveName; }
    QString title() const;
    QString password() const { return m_password; }
    // Typing clears the server's refusal; the check of an empty key waits for the next submit.
    void setPassword(const QString &password);
    // What the key field shows under it: the empty-key check, else the server's refusal.
    QString keyError() const { return m_validationError.isEmpty() ? m_errorText : m_validationError; }
    bool busy() const { return m_busy; }

    // Joins; ignored while a join runs.
    Q_INVOKABLE void submitJoin();

Q_SIGNALS:
    void collectiveChanged();
    void passwordChanged();
    void keyErrorChanged();
    void busyChanged();
    // The join succeeded: the dialog closes.
    void joined();

protected:
    void start() override {}

private:
    QCoro::Task<void> join();
    void setErrors(const QString &validationError, const QString &errorText);
    void setBusy(bool busy);

    qint64 m_collectiveId = 0;
    QString m_collectiveName;
    QString m_password;
    QString m_validationError;
    QString m_errorText;
    bool m_busy = false;
};

} // namespace sonovela
