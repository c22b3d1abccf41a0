#include "picture_samples.h"

#include <QImageWriter>
#include <QPainter>

namespace sonovela::testing {

QImage halvesPicture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QPainter painter(&image);
    painter.fillRect(0, 0, width / 2, height, Qt::red);
    return image;
}

bool writePicture(const QImage &image, const QString &path, const char *format, QImageIOHandler::Transformations transformation)
{
    QImageWriter writer(path, format);
    writer.setTransformation(transformation);
    return writer.write(image);
}

bool looksLike(const QImage &image, int x, int y, QColor expected)
{
    const QColor actual = image.pixelColor(x, y);
    constexpr int tolerance = 40;
    return qAbs(actual.red() - expected.red()) < tolerance && qAbs(actual.green() - expected.green()) < tolerance
           && qAbs(actual.blue() - expected.blue()) < tolerance;
}

} // namespace sonovela::testing
