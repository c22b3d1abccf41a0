#pragma once

#include "core/container.h"
#include "services/multimedia/multimedia_backends.h"

#include <QStringList>

namespace sonovela {

// The multimedia module, loaded the first time something asks for it: a start that plays nothing
// and takes no photo never loads Qt Multimedia, GStreamer or the sound server's client.
class MultimediaModule {
public:
    // Where to load it from, in this order.
    explicit MultimediaModule(QStringList candidatePaths);

    // Null when the module cannot be loaded (the reason is logged, once).
    multimedia::Backends *backends();

private:
    QStringList m_candidatePaths;
    bool m_tried = false;
    multimedia::Backends *m_backends = nullptr;
};

// Beside the executable (a build tree), then where the package puts it.
QStringList installedMultimediaModulePaths();

extern const Provider<MultimediaModule> multimediaModuleProvider;

} // namespace sonovela
