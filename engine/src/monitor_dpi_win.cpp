/*
 * Asks Shcore's per-monitor function first, then the screen's device context, and settles for 96
 * if both fail, so a caller gets a non-zero DPI on every path.
 */
#include "monitor_dpi.h"

#include <windows.h>

#include <shellscalingapi.h>

namespace zv::engine {

namespace {

unsigned int screenDpi() {
    HDC screen = GetDC(nullptr);
    if (screen == nullptr)
        return 96;
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<unsigned int>(dpi) : 96;
}

} // namespace

unsigned int windowsMonitorDpi(void* monitor) {
    HMONITOR target = static_cast<HMONITOR>(monitor);
    if (target == nullptr)
        target = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    // Shcore is there from Windows 8.1 on; looked up so that its absence is no load failure.
    using GetDpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR, MONITOR_DPI_TYPE, UINT*, UINT*);
    HMODULE shcore = LoadLibraryW(L"Shcore.dll");
    // Zero means not found: a missing library or function, a failed call or a zero result leaves
    // it so, and the last line then falls back.
    unsigned int dpi = 0;
    if (shcore != nullptr) {
        auto get = reinterpret_cast<GetDpiForMonitorFn>(
            reinterpret_cast<void*>(GetProcAddress(shcore, "GetDpiForMonitor")));
        UINT x = 0, y = 0;
        if (get != nullptr && target != nullptr && get(target, MDT_EFFECTIVE_DPI, &x, &y) == S_OK && x > 0)
            dpi = x;
        // Freed only after the call, since get points into this library.
        FreeLibrary(shcore);
    }
    return dpi != 0 ? dpi : screenDpi();
}

} // namespace zv::engine
