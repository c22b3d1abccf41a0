#pragma once

#include <thread>

namespace sonovela {

// Loads the OpenGL driver on a thread of its own while the UI thread waits for the stored sign-in.
// The first window otherwise loads it on the UI thread as it is built: with Mesa that is the
// driver and LLVM, the largest single step of building the window. Only the driver's libraries and
// screen stay loaded; the context made for it goes with the thread.
class GraphicsDriverPreload {
public:
    // Starts nothing unless the scene graph will draw with OpenGL.
    GraphicsDriverPreload();
    // Waits for the load to end.
    ~GraphicsDriverPreload();

    GraphicsDriverPreload(const GraphicsDriverPreload &) = delete;
    GraphicsDriverPreload &operator=(const GraphicsDriverPreload &) = delete;

private:
    std::jthread m_thread;
};

} // namespace sonovela
