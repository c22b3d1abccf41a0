#pragma once

#include "services/multimedia/multimedia_module.h"

namespace sonovela {

// The multimedia module of this build, for the tests that play or take photos for real.
QStringList builtMultimediaModulePaths();
MultimediaModule &builtMultimediaModule();

} // namespace sonovela
