#pragma once

#include "features/collectives/collective_argument.h"
#include "widgets/page_view_model.h"
#include "widgets/picture_picker.h"

#include <QCoroTask>
#include <QPointer>
#include <QVariantMap>
#include <QtQmlIntegration>

namespace sonovela {

// The creator's edit screen: picture, name, short description and a new access key, or the
// deletion of the collective after its name is typed again. Confirmations are left for the
// collective screen beneath, which shows them.
class EditCollectiveViewModel : public sonovela::PageViewModel {
    Q_OBJECT
    QML_ELEMENT
    // The collective it was opened with (CollectiveArgument's map); never changed by this screen.
    Q_PROPERTY(QVariantMap collective READ collective WRITE setCollective NOTIFY collectiveChanged)
    Q_PROPERTY(QString imageUrl READ imageUrl NOTIFY collectiveChanged)
    // Where the screen's new picture comes from; what it holds is uploaded first on save.
    Q_PROPERTY(sonovela::PicturePicker *picker READ picker WRITE setPicker NOTIFY pickerChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY fieldsChanged)
    Q_PROPERTY(QString bio READ bio WRITE setBio NOTIFY fieldsChanged)
    Q_PROPERTY(QString newPassword READ newPassword WRITE setNewPassword NOTIFY fieldsChanged)
    Q_PROPERTY(QString nameError READ nameError NOTIFY validated)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QString deletionPrompt READ deletionPrompt NOTIFY collectiveChanged)
    Q_PROPERTY(QString deletionError READ deletionError NOTIFY deletionErrorChanged)
public:
    using PageViewModel::PageViewModel;

    QVariantMap collective() const { return m_collectiveMap; }
    // Fills the fields from the collective.
    void setCollective(const QVariantMap &collective);
    QString imageUrl() const { return m_collective.imageUrl; }
    PicturePicker *picker() const { return m_picker; }
    void setPicker(PicturePicker *picker);
    QString name() const { return m_name; }
    void setName(const QString &name);
    QString bio() const { return m_bio; }
    void setBio(const QString &bio);
    QString newPassword() const { return m_newPassword; }
    void setNewPassword(const QString &newPassword);
    QString nameError() const { return m_nameError; }
    bool busy() const { return m_busy; }
    QString deletionPrompt() const;
    QString deletionError() const { return m_deletionError; }

    // Saves: the picked picture first, then the data; ignored while busy or when the name is blank.
    Q_INVOKABLE void submitForm();
    // Asks for the deletion; ignored while busy.
    Q_INVOKABLE void showDeleteConfirmationDialog();
    // The deletion dialog's "Eliminar": true, and the deletion starts, only when `typedName` is the
    // collective's name exactly; otherwise the dialog shows why.
    Q_INVOKABLE bool confirmDeletion(const QString &typedName);
    // The stored picture did not load: written to the debug log, the form shows the group icon.
    Q_INVOKABLE void reportPictureFailure() const;

Q_SIGNALS:
    void collectiveChanged();
    void pickerChanged();
    void fieldsChanged();
    void validated();
    void busyChanged();
    void deletionErrorChanged();
    // The owner opens the deletion dialog, empty and without an error.
    void deleteConfirmationRequested();

protected:
    void start() override {}

private:
    QCoro::Task<void> save();
    QCoro::Task<void> deleteCollective();
    void setBusy(bool busy);
    void setDeletionError(const QString &error);

    QVariantMap m_collectiveMap;
    CollectiveArgument m_collective;
    QPointer<PicturePicker> m_picker;
    QString m_name;
    QString m_bio;
    QString m_newPassword;
    QString m_nameError;
    QString m_deletionError;
    bool m_busy = false;
};

} // namespace sonovela
