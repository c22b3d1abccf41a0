#include "services/picture_preparation.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace sonovela {

namespace {

QString readFailure(const QImageReader &reader)
{
    switch (reader.error()) {
    case QImageReader::FileNotFoundError:
        return u"no se encontró el archivo."_s;
    case QImageReader::DeviceError:
        return u"no se pudo leer el archivo."_s;
    case QImageReader::UnsupportedFormatError:
        return u"el archivo no es una imagen compatible (PNG, JPEG, WebP, BMP o GIF)."_s;
    case QImageReader::InvalidDataError:
    case QImageReader::UnknownError:
        break;
    }
    return u"la imagen está dañada o incompleta."_s;
}

// Rather than let the decoder fail with a vague message, say when a picture is too big to decode.
void requireDecodable(QSize decodedSize)
{
    const qint64 bytes = qint64(decodedSize.width()) * decodedSize.height() * 4;
    if (bytes > qint64(QImageReader::allocationLimit()) * 1024 * 1024)
        throw PictureError(
            u"la imagen es demasiado grande (%1 × %2 píxeles)."_s.arg(decodedSize.width()).arg(decodedSize.height()));
}

// JPEG has no transparency: transparent parts become white rather than black.
QImage withoutTransparency(const QImage &image)
{
    if (!image.hasAlphaChannel())
        return image;
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
    return flat;
}

PreparedPicture encoded(const QImage &image)
{
    const QSize fitted = fittedPictureSize(image.size());
    const QImage scaled = fitted == image.size() ? image : image.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(pictureJpegQuality);
    if (!writer.write(withoutTransparency(scaled)))
        throw PictureError(u"no se pudo convertir la imagen a JPEG."_s);
    return {jpeg, scaled.size()};
}

} // namespace

QSize fittedPictureSize(QSize size)
{
    if (size.width() <= maxPictureWidth)
        return size;
    const int height = qMax(1, qRound(double(size.height()) * maxPictureWidth / size.width()));
    return {maxPictureWidth, height};
}

PreparedPicture preparePictureFile(const QString &path)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    // A picture with the wrong extension still reads; a text file named .png does not.
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead())
        throw PictureError(readFailure(reader));
    if (const QSize stored = reader.size(); stored.isValid()) {
        // The scaled size applies before the orientation is, so a turned picture is fitted by its height.
        const bool turned = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
        const QSize shown = turned ? stored.transposed() : stored;
        const QSize fitted = fittedPictureSize(shown);
        const bool scalesWhileDecoding = reader.supportsOption(QImageIOHandler::ScaledSize);
        if (fitted != shown)
            reader.setScaledSize(turned ? fitted.transposed() : fitted);
        requireDecodable(scalesWhileDecoding ? fitted : stored);
    }
    QImage image;
    if (!reader.read(&image))
        throw PictureError(readFailure(reader));
    return encoded(image);
}

PreparedPicture preparePictureImage(const QImage &image)
{
    if (image.isNull())
        throw PictureError(u"la cámara no entregó ninguna imagen."_s);
    return encoded(image);
}

} // namespace sonovela
