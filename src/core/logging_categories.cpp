#include "core/logging_categories.h"

Q_LOGGING_CATEGORY(lcApp, "sonovela.app")
Q_LOGGING_CATEGORY(lcAudio, "sonovela.audio")
Q_LOGGING_CATEGORY(lcPictures, "sonovela.pictures")
