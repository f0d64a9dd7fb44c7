#pragma once

#include <functional>

namespace zv {

// How the application ends itself (installer started, start-up failed). The
// host that runs the loop decides: the Win32 host runs its own message loop,
// where QCoreApplication::exit would do nothing.
void setApplicationExit(std::function<void(int code)> exit);
// Through the hook when set, else QCoreApplication::exit.
void requestApplicationExit(int code);

} // namespace zv
