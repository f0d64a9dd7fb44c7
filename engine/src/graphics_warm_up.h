#pragma once

#include <memory>
#include <thread>

namespace zv::engine {

// The first window on X11 starts the OpenGL driver on the UI thread: Qt opens
// a throw-away context to check the driver, which loads, relocates and sets
// up the driver for the display (most of the window's making). Done on a
// thread of its own for the application's display beforehand, the window
// finds all of it in place.
class GraphicsWarmUp {
public:
    // Null where nothing is to be gained: not the xcb platform, not OpenGL.
    static std::unique_ptr<GraphicsWarmUp> start();
    // Waits for the thread.
    ~GraphicsWarmUp();
    GraphicsWarmUp(const GraphicsWarmUp&) = delete;
    GraphicsWarmUp& operator=(const GraphicsWarmUp&) = delete;

private:
    GraphicsWarmUp() = default;
    std::thread m_worker;
};

} // namespace zv::engine
