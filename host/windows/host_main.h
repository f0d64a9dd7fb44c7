#pragma once

#include <functional>

namespace zv::host {

class EngineWindow;

// The process's life: console, COM, the engine project from the data folder
// beside the executable, the main window and the message loop. `started`
// runs once the window and its engine exist, before the loop. Returns the
// process's exit code.
int runHost(const std::function<void(EngineWindow&)>& started = {});

} // namespace zv::host
