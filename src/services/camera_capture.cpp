#include "services/camera_capture.h"

#include "core/core_providers.h"
#include "services/multimedia/multimedia_module.h"
#include "services/picture_preparation.h"

#include <QCoroFuture>

using namespace Qt::StringLiterals;

namespace sonovela {

namespace {

// A camera that never becomes ready or never delivers must not leave the screen waiting forever.
constexpr Milliseconds stillTimeout{15000};

} // namespace

bool QtCameraCapture::isAvailable() const
{
    multimedia::Backends *backends = m_multimedia.backends();
    return backends && backends->hasCamera();
}

QCoro::Task<QImage> QtCameraCapture::takeStill()
{
    multimedia::Backends *backends = m_multimedia.backends();
    const std::shared_ptr<multimedia::StillCapture> capture = backends ? backends->makeStillCapture() : nullptr;
    if (!capture)
        throw PictureError(u"este equipo no tiene ninguna cámara."_s);
    const TimerPtr timeout = m_scheduler.singleShot(stillTimeout, [capture] { capture->giveUp(u"la cámara no respondió."_s); });
    const multimedia::StillOutcome outcome = co_await capture->start();
    if (!outcome.failure.isEmpty())
        throw PictureError(outcome.failure);
    co_return outcome.image;
}

const Provider<CameraCapture> cameraCaptureProvider{
    "cameraCaptureProvider", [](Container &container) {
        return std::make_unique<QtCameraCapture>(container.read(schedulerProvider), container.read(multimediaModuleProvider));
    }};

} // namespace sonovela
