#include "domain/drive_sync.h"

#include "base/api_error.h"
#include "domain/achievements.h"
#include "domain/drive_folder.h"
#include "domain/sessions.h"
#include "media/wav_synth.h"
#include "security/crypto.h"
#include "storage/database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace sonovela::server {

namespace {

const QStringList audioPatterns = {u"*.wav"_s, u"*.mp3"_s, u"*.flac"_s, u"*.ogg"_s, u"*.opus"_s, u"*.m4a"_s, u"*.aac"_s};
constexpr qint64 wavHeadBytes = 4096;

// Stable per DJ and file, so a second synchronisation recognises what it already imported.
QString driveFileIdFor(qint64 djId, const QString &folderId, const QString &fileName)
{
    const QByteArray key = QByteArray::number(djId) + '/' + folderId.toUtf8() + '/' + fileName.toUtf8();
    return u"drv-"_s + QString::fromLatin1(crypto::sha256(key).toHex().left(24));
}

QString titleFromFileName(const QFileInfo &file)
{
    return file.completeBaseName().replace(u'_', u' ').simplified();
}

std::optional<qint64> durationOf(const QFileInfo &file)
{
    if (file.suffix().compare(u"wav"_s, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    QFile audio(file.filePath());
    if (!audio.open(QIODevice::ReadOnly))
        return std::nullopt;
    const qint64 duration = SynthesisedSet::durationMsOfWav(audio.read(wavHeadBytes));
    return duration > 0 ? std::optional(duration) : std::nullopt;
}

} // namespace

DriveSync::DriveSync(const QString &driveRoot, Database &db, Sessions &sessions, Achievements &achievements)
    : m_driveRoot(driveRoot), m_db(db), m_sessions(sessions), m_achievements(achievements)
{
}

QString DriveSync::filePath(const QString &relativePath) const
{
    return m_driveRoot + u'/' + relativePath;
}

DriveSync::Result DriveSync::synchronise(qint64 djId)
{
    Statement dj = m_db.prepare("SELECT is_dj, drive_folder_link FROM users WHERE id = ?");
    dj.bindAll(djId);
    if (!dj.next() || dj.integer(0) == 0)
        throw ApiError::forbidden(u"Solo los DJs pueden sincronizar sesiones."_s);
    if (dj.isNull(1))
        throw ApiError::badRequest(u"Configura primero el enlace de tu carpeta de Drive."_s);
    const std::optional<QString> folderId = driveFolderId(dj.text(1));
    if (!folderId)
        throw ApiError::badRequest(u"El enlace de la carpeta de Drive no es válido."_s);
    const QDir folder(filePath(*folderId));
    if (!folder.exists())
        throw ApiError::notFound(u"No se encontró la carpeta de Drive."_s);

    Result result;
    const QFileInfoList files = folder.entryInfoList(audioPatterns, QDir::Files | QDir::NoSymLinks | QDir::Readable,
                                                     QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &file : files) {
        const QString driveFileId = driveFileIdFor(djId, *folderId, file.fileName());
        if (m_sessions.hasDriveFile(driveFileId)) {
            ++result.alreadyPresent;
            continue;
        }
        m_sessions.create({.djId = djId,
                           .title = titleFromFileName(file),
                           .driveFileId = driveFileId,
                           .driveFileName = file.fileName(),
                           .audioPath = *folderId + u'/' + file.fileName(),
                           .genre = std::nullopt,
                           .durationMs = durationOf(file)});
        ++result.imported;
    }
    m_achievements.synchronised(djId, result.imported);
    return result;
}

} // namespace sonovela::server
