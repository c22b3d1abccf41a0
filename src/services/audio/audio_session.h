#pragma once

#include <QByteArray>

namespace sonovela {

// Tells the sound server that this program plays music, before any audio output exists: PulseAudio
// and PipeWire read the stream properties of PULSE_PROP when a stream is created. Properties the
// user already set there win. Throws std::runtime_error when the environment cannot be changed.
void configureAudioSessionForMusic();

// The PULSE_PROP value for `existing` (the current value, possibly empty).
QByteArray musicStreamProperties(const QByteArray &existing);

} // namespace sonovela
