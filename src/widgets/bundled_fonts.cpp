#include "widgets/bundled_fonts.h"

#include "core/logging_categories.h"

#include <QByteArray>
#include <QFontDatabase>
#include <QResource>

using namespace Qt::StringLiterals;

namespace sonovela {

namespace {

// The fonts are stored uncompressed in the resources, so the font database reads them in place
// instead of holding a copy on the heap.
QByteArray resourceBytes(const QResource &resource)
{
    if (resource.compressionAlgorithm() == QResource::NoCompression)
        return QByteArray::fromRawData(reinterpret_cast<const char *>(resource.data()), resource.size());
    return resource.uncompressedData();
}

void registerBundledFont(const QString &path)
{
    // The desktop's font list is read first: a family registered before it would lose to a system
    // font of the same name (the icon font's WOFF2 copy, which FreeType must decompress on each
    // thread that draws it).
    QFontDatabase::families();
    const QResource resource(path);
    if (!resource.isValid() || QFontDatabase::addApplicationFontFromData(resourceBytes(resource)) < 0)
        qCWarning(lcApp) << "Bundled font could not be loaded:" << path;
}

} // namespace

void registerIconFont()
{
    static const bool registered = [] {
        registerBundledFont(u":/fonts/MaterialIcons-Regular.ttf"_s);
        return true;
    }();
    Q_UNUSED(registered);
}

QString CodeFont::family()
{
    static const bool registered = [] {
        registerBundledFont(u":/fonts/FiraCode-Regular.ttf"_s);
        return true;
    }();
    Q_UNUSED(registered);
    return u"Fira Code"_s;
}

} // namespace sonovela
