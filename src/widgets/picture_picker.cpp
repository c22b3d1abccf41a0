#include "widgets/picture_picker.h"

#include "core/core_providers.h"
#include "services/camera_capture.h"
#include "services/picture_preparation.h"
#include "widgets/picture_folder.h"

#include <QCoroFuture>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QtConcurrent>

using namespace Qt::StringLiterals;

namespace sonovela {

namespace {

struct Outcome {
    std::optional<PreparedPicture> picture;
    QString failure;
};

// Decoding and encoding run on a worker thread, so the window keeps drawing meanwhile.
template<typename Prepare>
QFuture<Outcome> inBackground(Prepare prepare)
{
    return QtConcurrent::run([prepare = std::move(prepare)] {
        Outcome outcome;
        try {
            outcome.picture = prepare();
        } catch (...) {
            outcome.failure = describeException(std::current_exception());
        }
        return outcome;
    });
}

} // namespace

void PicturePicker::start()
{
    m_cameraAvailable = container().read(cameraCaptureProvider).isAvailable();
    Q_EMIT cameraAvailableChanged();
    Q_EMIT dialogFolderChanged();
}

QUrl PicturePicker::dialogFolder() const
{
    return isAttached() ? container().read(pictureFolderProvider).folder() : QUrl();
}

QUrl PicturePicker::previewUrl() const
{
    return m_path.isEmpty() ? QUrl() : QUrl::fromLocalFile(m_path);
}

QStringList PicturePicker::fileNameFilters()
{
    return {u"Imágenes (*.png *.jpg *.jpeg *.webp *.bmp *.gif)"_s};
}

void PicturePicker::chooseFile(const QUrl &file)
{
    const QString path = file.toLocalFile();
    if (path.isEmpty()) {
        showFailure(u"solo se pueden elegir archivos de este equipo."_s);
        return;
    }
    container().read(pictureFolderProvider).rememberChoice(file);
    Q_EMIT dialogFolderChanged();
    prepareFile(path, QFileInfo(path).completeBaseName() + u".jpg"_s);
}

void PicturePicker::takePhoto()
{
    preparePhoto();
}

std::optional<PickedFile> PicturePicker::picture() const
{
    return m_picture;
}

QCoro::Task<void> PicturePicker::prepareFile(QString path, QString uploadName)
{
    QPointer<PicturePicker> self(this);
    const int attempt = beginAttempt();
    QFuture<Outcome> work = inBackground([path] { return preparePictureFile(path); });
    const Outcome outcome = co_await work;
    if (self)
        finishAttempt(attempt, outcome.picture, outcome.failure, uploadName);
}

QCoro::Task<void> PicturePicker::preparePhoto()
{
    QPointer<PicturePicker> self(this);
    const int attempt = beginAttempt();
    CameraCapture &camera = container().read(cameraCaptureProvider);
    Outcome outcome;
    try {
        const QImage still = co_await camera.takeStill();
        QFuture<Outcome> work = inBackground([still] { return preparePictureImage(still); });
        outcome = co_await work;
    } catch (...) {
        outcome.failure = describeException(std::current_exception());
    }
    if (self)
        finishAttempt(attempt, outcome.picture, outcome.failure, u"foto.jpg"_s);
}

int PicturePicker::beginAttempt()
{
    if (m_preparing++ == 0)
        Q_EMIT preparingChanged();
    return ++m_attempts;
}

void PicturePicker::finishAttempt(int attempt, const std::optional<PreparedPicture> &picture, const QString &failure,
                                  const QString &uploadName)
{
    if (--m_preparing == 0)
        Q_EMIT preparingChanged();
    if (attempt != m_attempts)
        return;
    if (picture)
        keepPrepared(*picture, uploadName);
    else
        showFailure(failure);
}

void PicturePicker::keepPrepared(const PreparedPicture &prepared, const QString &uploadName)
{
    if (!m_folder)
        m_folder = std::make_unique<QTemporaryDir>();
    // A new name for each picture, so the preview does not show a cached earlier one.
    const QString path = m_folder->filePath(u"imagen-%1.jpg"_s.arg(m_attempts));
    QFile file(path);
    if (!m_folder->isValid() || !file.open(QIODevice::WriteOnly) || file.write(prepared.jpeg) != prepared.jpeg.size()) {
        file.remove();
        showFailure(u"no se pudo guardar la imagen preparada."_s);
        return;
    }
    file.close();
    if (!m_path.isEmpty())
        QFile::remove(m_path);
    m_path = path;
    m_picture = PickedFile{uploadName, prepared.jpeg};
    Q_EMIT pictureChanged();
}

void PicturePicker::showFailure(const QString &reason)
{
    container().read(messengerProvider).show(u"Error al seleccionar imagen: "_s + reason, Messenger::Kind::Failure);
}

} // namespace sonovela
