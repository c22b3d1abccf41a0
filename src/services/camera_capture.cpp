#include "services/camera_capture.h"

#include "core/core_providers.h"
#include "services/picture_preparation.h"

#include <QCamera>
#include <QCoroFuture>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QPromise>
#include <QVideoFrame>

#include <memory>

using namespace Qt::StringLiterals;

namespace sonovela {

namespace {

// A camera that never becomes ready or never delivers must not leave the screen waiting forever.
constexpr Milliseconds stillTimeout{15000};

struct StillOutcome {
    QImage image;
    QString failure;
};

// One capture: starts the camera, takes a picture as soon as it is ready, and stops it again.
class StillRun : public QObject {
public:
    StillRun(const QCameraDevice &device, Scheduler &scheduler) : m_camera(device)
    {
        m_session.setCamera(&m_camera);
        m_session.setImageCapture(&m_capture);
        connect(&m_capture, &QImageCapture::readyForCaptureChanged, this, [this](bool ready) {
            if (ready && !m_requested) {
                m_requested = true;
                m_capture.capture();
            }
        });
        connect(&m_capture, &QImageCapture::imageAvailable, this, [this](int, const QVideoFrame &frame) {
            finish({frame.toImage(), {}});
        });
        connect(&m_capture, &QImageCapture::errorOccurred, this, [this](int, QImageCapture::Error, const QString &text) {
            finish({{}, u"la cámara no pudo tomar la foto (%1)."_s.arg(text)});
        });
        connect(&m_camera, &QCamera::errorOccurred, this, [this](QCamera::Error, const QString &text) {
            finish({{}, u"no se pudo usar la cámara (%1)."_s.arg(text)});
        });
        m_timeout = scheduler.singleShot(stillTimeout, [this] { finish({{}, u"la cámara no respondió."_s}); });
        m_promise.start();
    }

    QFuture<StillOutcome> start()
    {
        m_camera.start();
        return m_promise.future();
    }

private:
    void finish(StillOutcome outcome)
    {
        if (m_finished)
            return;
        m_finished = true;
        m_timeout.reset();
        m_camera.stop();
        m_promise.addResult(std::move(outcome));
        m_promise.finish();
    }

    QCamera m_camera;
    QImageCapture m_capture;
    QMediaCaptureSession m_session;
    QPromise<StillOutcome> m_promise;
    TimerPtr m_timeout;
    bool m_requested = false;
    bool m_finished = false;
};

} // namespace

bool QtCameraCapture::isAvailable() const
{
    return !QMediaDevices::videoInputs().isEmpty();
}

QCoro::Task<QImage> QtCameraCapture::takeStill()
{
    const QCameraDevice device = QMediaDevices::defaultVideoInput();
    if (device.isNull())
        throw PictureError(u"este equipo no tiene ninguna cámara."_s);
    const auto run = std::make_shared<StillRun>(device, m_scheduler);
    QFuture<StillOutcome> still = run->start();
    const StillOutcome outcome = co_await still;
    if (!outcome.failure.isEmpty())
        throw PictureError(outcome.failure);
    co_return outcome.image;
}

const Provider<CameraCapture> cameraCaptureProvider{
    "cameraCaptureProvider",
    [](Container &container) { return std::make_unique<QtCameraCapture>(container.read(schedulerProvider)); }};

} // namespace sonovela
