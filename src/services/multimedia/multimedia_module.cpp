#include "services/multimedia/multimedia_module.h"

#include "core/logging_categories.h"

#include <QCoreApplication>
#include <QLibrary>

namespace sonovela {

MultimediaModule::MultimediaModule(QStringList candidatePaths) : m_candidatePaths(std::move(candidatePaths)) {}

multimedia::Backends *MultimediaModule::backends()
{
    if (std::exchange(m_tried, true))
        return m_backends;
    QStringList failures;
    for (const QString &path : std::as_const(m_candidatePaths)) {
        // Never unloaded: the players and cameras it makes live as long as the app.
        QLibrary library(path);
        if (!library.load()) {
            failures.append(library.errorString());
            continue;
        }
        const auto entryPoint = reinterpret_cast<multimedia::EntryPoint>(library.resolve(multimedia::entryPointName));
        if (!entryPoint) {
            failures.append(path + QStringLiteral(" has no ") + QLatin1StringView(multimedia::entryPointName));
            continue;
        }
        m_backends = &entryPoint();
        return m_backends;
    }
    qCWarning(lcAudio) << "The multimedia module cannot be loaded:" << failures;
    return nullptr;
}

QStringList installedMultimediaModulePaths()
{
    const QString executableFolder = QCoreApplication::applicationDirPath();
    const QString file = QStringLiteral(SONOVELA_MULTIMEDIA_MODULE_FILE);
    return {executableFolder + u'/' + file,
            executableFolder + QStringLiteral("/" SONOVELA_MULTIMEDIA_MODULE_FROM_EXECUTABLE "/") + file};
}

const Provider<MultimediaModule> multimediaModuleProvider{
    "multimediaModuleProvider", [](Container &) { return std::make_unique<MultimediaModule>(installedMultimediaModulePaths()); }};

} // namespace sonovela
