#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <semaphore>

namespace sonovela::server {

// Pictures under <data folder>/pictures, named by random ids so names reveal nothing.
class PictureStore {
public:
    static constexpr qsizetype maxUploadBytes = 5 * 1024 * 1024;
    // A few kilobytes of PNG may hold a picture that takes hundreds of megabytes to decode.
    static constexpr int maxSidePixels = 4096;
    static constexpr std::ptrdiff_t decodesAtOnce = 2;

    explicit PictureStore(const QString &folder);

    // Accepts only PNG or JPEG bytes of at most 5 MB and 4096 pixels a side (ApiError otherwise), two
    // decoded at a time; returns the file name.
    QString storeUpload(const QByteArray &bytes);
    // Pictures the server draws itself (seed avatars).
    QString storeSvg(const QByteArray &svg);
    void remove(const QString &fileName);

    struct Picture {
        QString path;
        const char *contentType;
    };
    // The stored file behind a name, or none for names this store did not make.
    std::optional<Picture> find(const QString &fileName) const;

private:
    QString store(const QByteArray &bytes, const QString &extension);

    QString m_folder;
    std::counting_semaphore<decodesAtOnce> m_decodes{decodesAtOnce};
};

} // namespace sonovela::server
