#include "media/picture_store.h"

#include "base/api_error.h"
#include "security/crypto.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QFile>
#include <QRegularExpression>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace sonovela::server {

namespace {

constexpr int jpegQuality = 90;

// A decoded picture written anew by Qt's own encoder, so nothing but the image itself is kept.
QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format, qstrcmp(format, "jpeg") == 0 ? jpegQuality : -1))
        throw std::runtime_error(std::string("cannot encode a picture as ") + format);
    return bytes;
}

} // namespace

PictureStore::PictureStore(const QString &folder) : m_folder(folder)
{
    if (!QDir().mkpath(folder))
        throw std::runtime_error("cannot create the pictures folder " + folder.toStdString());
}

QString PictureStore::storeUpload(const QByteArray &bytes)
{
    if (bytes.size() > maxUploadBytes)
        throw ApiError::tooLarge(u"La imagen no puede superar los 5 MB."_s);
    // The whole picture is decoded, not only its first bytes: a PNG signature before a page is no picture.
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    const QByteArray format = reader.format();
    if (format != "png" && format != "jpeg")
        throw ApiError::badRequest(u"La imagen debe ser PNG o JPEG."_s);
    // The header tells the size before anything is decoded.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > maxSidePixels || size.height() > maxSidePixels)
        throw ApiError::badRequest(u"La imagen no puede medir más de 4096 píxeles por lado."_s);
    m_decodes.acquire();
    const QImage image = reader.read();
    m_decodes.release();
    if (image.isNull())
        throw ApiError::badRequest(u"La imagen está dañada o incompleta."_s);
    return format == "png" ? store(encoded(image, "png"), u"png"_s) : store(encoded(image, "jpeg"), u"jpg"_s);
}

QString PictureStore::storeSvg(const QByteArray &svg)
{
    return store(svg, u"svg"_s);
}

QString PictureStore::store(const QByteArray &bytes, const QString &extension)
{
    const QString name = QString::fromLatin1(crypto::randomBytes(12).toHex()) + u'.' + extension;
    QFile file(m_folder + u'/' + name);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write picture " + name.toStdString());
    return name;
}

void PictureStore::remove(const QString &fileName)
{
    if (find(fileName))
        QFile::remove(m_folder + u'/' + fileName);
}

std::optional<PictureStore::Picture> PictureStore::find(const QString &fileName) const
{
    static const QRegularExpression ownName(u"^[0-9a-f]{24}\\.(png|jpg|svg)$"_s);
    const QRegularExpressionMatch match = ownName.match(fileName);
    if (!match.hasMatch())
        return std::nullopt;
    const QString path = m_folder + u'/' + fileName;
    if (!QFile::exists(path))
        return std::nullopt;
    const QString extension = match.captured(1);
    const char *type = extension == u"png"_s ? "image/png" : extension == u"jpg"_s ? "image/jpeg" : "image/svg+xml";
    return Picture{path, type};
}

} // namespace sonovela::server
