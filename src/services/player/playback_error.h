#pragma once

#include "core/app_error.h"

namespace sonovela {

// A session that cannot be started or played; its text is shown after "Error al reproducir: ".
class PlaybackError : public AppError {
public:
    explicit PlaybackError(QString text) : m_text(std::move(text)) {}
    QString text() const override { return m_text; }

private:
    QString m_text;
};

} // namespace sonovela
