#include "services/audio/audio_session.h"

#include "core/process_environment.h"

#include <stdexcept>

namespace sonovela {

QByteArray musicStreamProperties(const QByteArray &existing)
{
    QByteArray properties = "media.role=music application.name=Sonovela application.icon_name=sonovela";
    // Later assignments of the same key replace earlier ones, so the user's come last.
    if (!existing.trimmed().isEmpty())
        properties += ' ' + existing.trimmed();
    return properties;
}

void configureAudioSessionForMusic()
{
    if (!setForThisProcess("PULSE_PROP", musicStreamProperties(qgetenv("PULSE_PROP"))))
        throw std::runtime_error("the audio stream properties could not be set");
}

} // namespace sonovela
