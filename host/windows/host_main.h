#pragma once

#include <functional>

namespace zv::host {

class EngineWindow;

// The process's life: console, COM, the engine project from the data folder
// beside the executable, the main window and the message loop. `started`
// runs once the window and its engine exist, before the loop. Returns the
// process's exit code.
int runHost(const std::function<void(EngineWindow&)>& started = {});

// Ends the process with `code` once runHost has returned: everything of ours
// is written and gone by then. Not a return from main: a process's exit
// kills its other threads first and then runs the DLLs' detach, where the
// C++ runtime can wait forever on a lock a killed thread held (seen with the
// OpenGL render thread).
[[noreturn]] void endProcess(int code);

} // namespace zv::host
