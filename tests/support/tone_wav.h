#pragma once

#include <QByteArray>

#include <chrono>

namespace sonovela::testing {

// A mono 16-bit PCM WAV file at toneSampleRate playing a 440 Hz tone.
inline constexpr int toneSampleRate = 8000;
QByteArray toneWav(std::chrono::milliseconds length);

} // namespace sonovela::testing
