#pragma once

#include "core/app_error.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace sonovela {

// Pictures go to the server at most this wide, as JPEG of this quality.
inline constexpr int maxPictureWidth = 800;
inline constexpr int pictureJpegQuality = 85;

// A picture that could not be read or encoded; text() is the reason, in Spanish.
class PictureError : public AppError {
public:
    explicit PictureError(QString reason) : m_reason(std::move(reason)) {}
    QString text() const override { return m_reason; }

private:
    QString m_reason;
};

// A chosen picture ready for upload: the right way up, at most maxPictureWidth wide, JPEG.
struct PreparedPicture {
    QByteArray jpeg;
    QSize size;
};

// Reads the picture file at `path` with its orientation applied, decoding it already scaled
// where the format allows, so a huge photo never sits in memory at full size. Throws PictureError.
PreparedPicture preparePictureFile(const QString &path);
// The same for a picture already in memory (a camera still). Throws PictureError.
PreparedPicture preparePictureImage(const QImage &image);

// The size a picture of `size` is brought to: never wider than maxPictureWidth, aspect kept,
// never enlarged.
QSize fittedPictureSize(QSize size);

} // namespace sonovela
