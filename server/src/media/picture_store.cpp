#include "media/picture_store.h"

#include "base/api_error.h"
#include "security/crypto.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace sonovela::server {

namespace {

bool isPng(const QByteArray &bytes)
{
    return bytes.startsWith("\x89PNG\r\n\x1a\n");
}

bool isJpeg(const QByteArray &bytes)
{
    return bytes.startsWith("\xff\xd8\xff");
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
    if (isPng(bytes))
        return store(bytes, u"png"_s);
    if (isJpeg(bytes))
        return store(bytes, u"jpg"_s);
    throw ApiError::badRequest(u"La imagen debe ser PNG o JPEG."_s);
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
