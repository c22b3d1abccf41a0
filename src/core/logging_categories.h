#pragma once

#include <QLoggingCategory>

// The app's logging categories, one per area; for example
// QT_LOGGING_RULES="sonovela.pictures.debug=true" shows the pictures that failed to load.
Q_DECLARE_LOGGING_CATEGORY(lcApp)
Q_DECLARE_LOGGING_CATEGORY(lcAudio)
Q_DECLARE_LOGGING_CATEGORY(lcPictures)
