#pragma once

#include <QColor>
#include <QImage>
#include <QImageIOHandler>
#include <QString>

// Pictures written to disk for the picture tests.
namespace sonovela::testing {

// `width` × `height`, the left half red and the right half blue, so a turn or a mirror shows.
QImage halvesPicture(int width, int height);
// Writes `image` to `path` in `format`, with `transformation` stored as its orientation tag.
bool writePicture(const QImage &image, const QString &path, const char *format,
                  QImageIOHandler::Transformations transformation = QImageIOHandler::TransformationNone);
// Whether the colour at (x, y) is near `expected`; JPEG moves colours a little.
bool looksLike(const QImage &image, int x, int y, QColor expected);

} // namespace sonovela::testing
