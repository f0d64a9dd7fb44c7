// The monitor DPI of the Windows engine, without Qt: the host asks before any
// Qt application object exists.
#pragma once

namespace zv::engine {

// Effective DPI of the monitor (an HMONITOR); null: the primary monitor. Falls
// back to the screen's logical DPI where the system has no per-monitor DPI.
unsigned int windowsMonitorDpi(void* monitor);

} // namespace zv::engine
