#pragma once

#include <chrono>

namespace sonovela {

// How much sound an audio sink keeps ahead of what is heard. GStreamer's default of 200 ms wakes
// the streaming and sound-server threads dozens of times a second while a set plays, with the
// window in the background too; a recorded set needs no low latency. The cost of a longer buffer:
// a volume change (from the desktop's media controls) is heard that much later.
inline constexpr std::chrono::milliseconds audioSinkBufferLength{1000};

// From now on, every audio sink that joins a GStreamer bin in this process keeps
// audioSinkBufferLength ahead. Qt builds its sink itself and gives no access to it, hence a hook on
// every bin's "element-added", which comes before the sink starts. Does nothing until Qt's
// GStreamer backend is loaded (call it after making the first QMediaPlayer); idempotent.
void lengthenAudioSinkBuffers();

} // namespace sonovela
