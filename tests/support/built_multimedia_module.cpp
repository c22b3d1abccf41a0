#include "built_multimedia_module.h"

namespace sonovela {

QStringList builtMultimediaModulePaths()
{
    return {QStringLiteral(SONOVELA_BUILT_MULTIMEDIA_MODULE)};
}

MultimediaModule &builtMultimediaModule()
{
    static MultimediaModule module(builtMultimediaModulePaths());
    return module;
}

} // namespace sonovela
