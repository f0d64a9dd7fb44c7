#pragma once

#include <windows.h>

#include <string>

namespace zv::host {

struct Point {
    unsigned int x;
    unsigned int y;
};

struct Size {
    unsigned int width;
    unsigned int height;
};

// A top-level window that scales itself to its monitor's DPI, follows the
// system's light or dark title bar and keeps one child filling its client area.
class Win32Window {
public:
    Win32Window();
    virtual ~Win32Window();

    // Creates the hidden window; sizes are logical pixels. False when the
    // window or its creation hook failed.
    bool createWindow(const std::wstring& title, const Point& origin, const Size& size);
    bool showWindow();
    void destroyWindow();
    void setContent(HWND content);
    RECT getClientArea();
    void setQuitOnClose(bool quitOnClose);

    HWND window() const { return m_window; }
    HWND childContent() const { return m_childContent; }

    static int liveWindowCount();
    static bool windowClassRegistered();

protected:
    virtual LRESULT handleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept;
    virtual bool onCreated();
    virtual void onDestroyed();

private:
    friend LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept;

    bool m_quitOnClose = false;
    HWND m_window = nullptr;
    HWND m_childContent = nullptr;
};

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept;

// Dark title bar when the user's apps use the dark theme; the system default
// when the setting cannot be read.
void applyTitleBarTheme(HWND window);

inline constexpr wchar_t kWindowClassName[] = L"ENGINE_HOST_WINDOW";
// mingw's headers lack DWMWA_USE_IMMERSIVE_DARK_MODE.
inline constexpr DWORD kDwmUseImmersiveDarkMode = 20;

} // namespace zv::host
