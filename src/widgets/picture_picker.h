#pragma once

#include "core/view_model.h"
#include "services/api_service.h"
#include "services/picture_preparation.h"

#include <QCoroTask>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>
#include <QtQmlIntegration>

#include <memory>
#include <optional>

namespace sonovela {

// The picture chosen on an edit screen, from a file or the camera, prepared for upload (right way
// up, at most 800 pixels wide, JPEG) into a temporary file that is removed with the screen.
// A failure is told in a snack bar; nothing is kept from it.
class PicturePicker : public sonovela::ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool hasPicture READ hasPicture NOTIFY pictureChanged)
    Q_PROPERTY(QUrl previewUrl READ previewUrl NOTIFY pictureChanged)
    Q_PROPERTY(bool preparing READ isPreparing NOTIFY preparingChanged)
    Q_PROPERTY(QStringList fileNameFilters READ fileNameFilters CONSTANT)
    Q_PROPERTY(QUrl dialogFolder READ dialogFolder NOTIFY dialogFolderChanged)
    Q_PROPERTY(bool cameraAvailable READ isCameraAvailable NOTIFY cameraAvailableChanged)
public:
    using ViewModel::ViewModel;

    bool hasPicture() const { return m_picture.has_value(); }
    QUrl previewUrl() const;
    bool isPreparing() const { return m_preparing > 0; }
    static QStringList fileNameFilters();
    // The folder the file dialog opens in.
    QUrl dialogFolder() const;
    // "Cámara" is offered only on a machine that has one.
    bool isCameraAvailable() const { return m_cameraAvailable; }

    // A file picked in the file dialog.
    Q_INVOKABLE void chooseFile(const QUrl &file);
    // A still from the camera.
    Q_INVOKABLE void takePhoto();

    // What the next save uploads, or none.
    std::optional<PickedFile> picture() const;

Q_SIGNALS:
    void pictureChanged();
    void preparingChanged();
    void dialogFolderChanged();
    void cameraAvailableChanged();

protected:
    void start() override;

private:
    QCoro::Task<void> prepareFile(QString path, QString uploadName);
    QCoro::Task<void> preparePhoto();
    int beginAttempt();
    void finishAttempt(int attempt, const std::optional<PreparedPicture> &picture, const QString &failure,
                       const QString &uploadName);
    void keepPrepared(const PreparedPicture &prepared, const QString &uploadName);
    void showFailure(const QString &reason);

    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_path;
    std::optional<PickedFile> m_picture;
    // Each choice is numbered; a slower earlier one that ends after a later one is dropped.
    int m_attempts = 0;
    int m_preparing = 0;
    bool m_cameraAvailable = false;
};

} // namespace sonovela
