#include "app/routes/routes.h"

#include "app/services.h"
#include "base/api_error.h"
#include "domain/achievements.h"
#include "http/router.h"
#include "media/svg_art.h"
#include "media/wav_synth.h"

#include <QFile>
#include <QFileInfo>

#include <httplib.h>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace sonovela::server {

namespace {

constexpr qint64 chunkBytes = 64 * 1024;
// Sessions that do not say how long they are still play as a full hour.
constexpr qint64 fallbackDurationMs = 60LL * 60 * 1000;

const char *audioContentType(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"mp3"_s)
        return "audio/mpeg";
    if (suffix == u"flac"_s)
        return "audio/flac";
    if (suffix == u"ogg"_s || suffix == u"opus"_s)
        return "audio/ogg";
    if (suffix == u"m4a"_s)
        return "audio/mp4";
    if (suffix == u"aac"_s)
        return "audio/aac";
    return "audio/wav";
}

// cpp-httplib 0.11 mishandles ranges that reach past the end (a bogus 206 or a short body), so they are
// refused (416) or clipped to the end here, as HTTP asks, before it applies them.
bool refusedRange(const httplib::Request &request, httplib::Response &response, qint64 size)
{
    // The request object is cpp-httplib's own mutable value; only its handler signature is const.
    auto &ranges = const_cast<httplib::Request &>(request).ranges;
    for (auto &[first, last] : ranges) {
        // cpp-httplib reads "bytes=-" (no numbers at all) as -1 to -1; a start after its end is no range either.
        const bool noNumbers = first < 0 && last < 0;
        if (noNumbers || (first >= 0 && last >= 0 && first > last)) {
            // Not a valid range, so ignored: the whole audio, as HTTP asks.
            Router::ignoreRanges(request);
            return false;
        }
        const bool suffixOfNothing = first < 0 && last <= 0;
        if (first >= size || suffixOfNothing) {
            Router::ignoreRanges(request);
            Router::sendError(response, 416, u"El rango pedido está fuera del audio."_s);
            response.set_header("Content-Range", "bytes */" + std::to_string(size));
            return true;
        }
        if (first >= 0 && last >= size)
            last = size - 1;
        if (first < 0 && last > size)
            last = size;
    }
    return false;
}

// cpp-httplib answers Range requests (206, Content-Range) by asking the provider for that slice only.
void streamFile(const httplib::Request &request, httplib::Response &response, const QString &path)
{
    auto file = std::make_shared<QFile>(path);
    if (!file->open(QIODevice::ReadOnly))
        throw ApiError::notFound(u"El audio de esta sesión ya no está disponible."_s);
    if (refusedRange(request, response, file->size()))
        return;
    response.set_content_provider(std::size_t(file->size()), audioContentType(path),
                                  [file](std::size_t offset, std::size_t length, httplib::DataSink &sink) {
                                      if (!file->seek(qint64(offset)))
                                          return false;
                                      const QByteArray chunk = file->read(std::min(qint64(length), chunkBytes));
                                      return !chunk.isEmpty() && sink.write(chunk.constData(), std::size_t(chunk.size()));
                                  });
}

void streamSynthesised(const httplib::Request &request, httplib::Response &response, const SynthesisedSet &audio)
{
    if (refusedRange(request, response, audio.byteSize()))
        return;
    response.set_content_provider(std::size_t(audio.byteSize()), "audio/wav",
                                  [audio](std::size_t offset, std::size_t length, httplib::DataSink &sink) {
                                      const QByteArray chunk = audio.read(qint64(offset), std::min(qint64(length), chunkBytes));
                                      return !chunk.isEmpty() && sink.write(chunk.constData(), std::size_t(chunk.size()));
                                  });
}

QString capture(const httplib::Request &request, std::size_t index)
{
    return QString::fromStdString(request.matches[index].str());
}

} // namespace

void registerMediaRoutes(Router &router, Services &services)
{
    // Signed by the stream-URL endpoint; no bearer token reaches the audio host.
    router.getRaw(
        R"(/media/stream/(\d{1,12})/([A-Za-z0-9_-]+)/(.+))", [&](const httplib::Request &request, httplib::Response &response) {
            const QString driveFileId = capture(request, 3);
            if (!services.tokens.verifyStream(driveFileId, capture(request, 1), capture(request, 2)))
                throw ApiError::forbidden(u"El enlace de audio no es válido o ha caducado."_s);
            const std::optional<Sessions::Audio> audio = services.sessions.audioOf(driveFileId);
            if (!audio)
                throw ApiError::notFound(u"No existe ningún audio con ese identificador."_s);
            response.set_header("Cache-Control", "private, max-age=3600");
            response.set_header("Accept-Ranges", "bytes");
            if (audio->audioPath)
                streamFile(request, response, services.drive.filePath(*audio->audioPath));
            else
                streamSynthesised(request, response,
                                  SynthesisedSet(quint32(audio->sessionId), audio->durationMs.value_or(fallbackDurationMs)));
        });

    router.getRaw(R"(/media/pictures/([^/]+))", [&](const httplib::Request &request, httplib::Response &response) {
        const std::optional<PictureStore::Picture> picture = services.pictures.find(capture(request, 1));
        QFile file(picture ? picture->path : QString());
        if (!picture || !file.open(QIODevice::ReadOnly))
            throw ApiError::notFound(u"Imagen no encontrada."_s);
        response.set_header("Cache-Control", "public, max-age=86400");
        response.set_content(file.readAll().toStdString(), picture->contentType);
    });

    router.getRaw(R"(/media/achievements/(\d+)\.svg)", [&](const httplib::Request &request, httplib::Response &response) {
        const qint64 id = capture(request, 1).toLongLong();
        const auto &catalogue = achievementCatalogue();
        const auto definition = std::find_if(catalogue.begin(), catalogue.end(),
                                             [id](const AchievementDefinition &entry) { return entry.id == id; });
        if (definition == catalogue.end())
            throw ApiError::notFound(u"Logro no encontrado."_s);
        response.set_header("Cache-Control", "public, max-age=86400");
        response.set_content(svg::medal(definition->rarity).toStdString(), "image/svg+xml");
    });
}

} // namespace sonovela::server
