#pragma once

#include "core/container.h"

#include <QCoroTask>
#include <QImage>

namespace sonovela {

class MultimediaModule;
class Scheduler;

// Takes one still picture with the machine's camera.
class CameraCapture {
public:
    virtual ~CameraCapture() = default;
    // Whether the machine has a camera now.
    virtual bool isAvailable() const = 0;
    // Throws PictureError when there is no camera or it does not deliver a picture.
    virtual QCoro::Task<QImage> takeStill() = 0;
};

// The default camera through Qt Multimedia (the multimedia module).
class QtCameraCapture final : public CameraCapture {
public:
    QtCameraCapture(Scheduler &scheduler, MultimediaModule &multimedia) : m_scheduler(scheduler), m_multimedia(multimedia) {}
    bool isAvailable() const override;
    QCoro::Task<QImage> takeStill() override;

private:
    Scheduler &m_scheduler;
    MultimediaModule &m_multimedia;
};

extern const Provider<CameraCapture> cameraCaptureProvider;

} // namespace sonovela
