/*
 * Implements the host's top-level window on plain Win32. createWindow passes the object to
 * CreateWindowExW; windowProcedure stores it in the window at WM_NCCREATE and sends later messages
 * to the virtual handleMessage. The child set by setContent is resized and focused from there. A
 * count of live objects decides when the shared window class is unregistered. Closing the window
 * and calling destroyWindow meet in the same clean-up, so that path has to bear being entered
 * twice.
 */
#include "win32_window.h"

#include "resource.h"

#include "zelvora/engine.h"

#include <dwmapi.h>

namespace zv::host {
namespace {

// Counts Win32Window objects, not open windows: the constructor adds one and the destructor takes
// one away.
int g_liveWindowCount = 0;
bool g_windowClassRegistered = false;

constexpr wchar_t kThemeKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
constexpr wchar_t kThemeValue[] = L"AppsUseLightTheme";

// Looked up at run time: older systems lack it.
void enableNonClientDpiScaling(HWND window) {
    HMODULE user32 = LoadLibraryW(L"User32.dll");
    if (user32 == nullptr)
        return;
    using EnableNonClientDpiScalingFn = BOOL(WINAPI*)(HWND);
    auto enable = reinterpret_cast<EnableNonClientDpiScalingFn>(
        reinterpret_cast<void*>(GetProcAddress(user32, "EnableNonClientDpiScaling")));
    if (enable != nullptr)
        enable(window);
    // Gives back the reference LoadLibraryW added; User32 stays loaded because the program itself
    // uses it.
    FreeLibrary(user32);
}

// The class is shared by all windows of this type, so it is registered once and again only after
// destroyWindow has unregistered it.
void registerWindowClass() {
    if (g_windowClassRegistered)
        return;
    WNDCLASSW windowClass{};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.cbClsExtra = 0;
    windowClass.cbWndExtra = 0;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hIcon = LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(IDI_APP_ICON));
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // With no background brush the system does not erase the client area, which the child is meant
    // to cover.
    windowClass.hbrBackground = nullptr;
    windowClass.lpszMenuName = nullptr;
    windowClass.lpszClassName = kWindowClassName;
    RegisterClassW(&windowClass);
    g_windowClassRegistered = true;
}

int scaled(unsigned int logical, double scale) {
    // Truncated toward zero: 10 at 125 % is 12.
    return static_cast<int>(logical * scale);
}

} // namespace

Win32Window::Win32Window() {
    ++g_liveWindowCount;
}

// The count drops first, so destroyWindow sees 0 for the last object and unregisters the class.
// Virtual calls from here reach Win32Window's own onDestroyed, so a derived class must release its
// resources in its own destructor.
Win32Window::~Win32Window() {
    --g_liveWindowCount;
    destroyWindow();
}

int Win32Window::liveWindowCount() {
    return g_liveWindowCount;
}

bool Win32Window::windowClassRegistered() {
    return g_windowClassRegistered;
}

// Any earlier window of this object goes first. The class survives that, because this object
// itself is still counted.
bool Win32Window::createWindow(const std::wstring& title, const Point& origin, const Size& size) {
    destroyWindow();
    registerWindowClass();

    const POINT target{static_cast<LONG>(origin.x), static_cast<LONG>(origin.y)};
    HMONITOR monitor = MonitorFromPoint(target, MONITOR_DEFAULTTONEAREST);
    const unsigned int dpi = ZvGetDpiForMonitor(monitor);
    // 96 DPI is 100 %. At 144 DPI the scale is 1.5, so 1280 x 720 at (10, 10) becomes 1920 x 1080
    // at (15, 15).
    const double scale = dpi / 96.0;

    // `this` travels as the creation parameter and comes back in WM_NCCREATE, so m_window is
    // already set when this call returns. Without WS_VISIBLE the window starts hidden.
    HWND window =
        CreateWindowExW(0, kWindowClassName, title.c_str(), WS_OVERLAPPEDWINDOW, scaled(origin.x, scale),
                        scaled(origin.y, scale), scaled(size.width, scale), scaled(size.height, scale),
                        nullptr, nullptr, GetModuleHandleW(nullptr), this);
    if (window == nullptr)
        return false;
    applyTitleBarTheme(window);
    return onCreated();
}

// ShowWindow reports whether the window was visible before, so the first successful show of a
// hidden window returns false.
bool Win32Window::showWindow() {
    return ShowWindow(m_window, SW_SHOWNORMAL) != 0;
}

// onDestroyed runs before the handle is destroyed, so an override can still use the window when
// the call comes from outside. DestroyWindow sends WM_DESTROY synchronously, and its handler calls
// this method again; onDestroyed therefore runs more than once and overrides must tolerate that.
void Win32Window::destroyWindow() {
    onDestroyed();
    if (m_window != nullptr) {
        DestroyWindow(m_window);
        m_window = nullptr;
    }
    // Comes after DestroyWindow because a class cannot be unregistered while one of its windows
    // exists.
    if (g_liveWindowCount == 0) {
        UnregisterClassW(kWindowClassName, GetModuleHandleW(nullptr));
        g_windowClassRegistered = false;
    }
}

void Win32Window::setContent(HWND content) {
    // Kept for handleMessage, which resizes the child at WM_SIZE and returns the focus to it at
    // WM_ACTIVATE.
    m_childContent = content;
    // A toolkit makes its window top-level and hidden: SetParent alone keeps
    // the caption, the frame and the hidden state, and the host window would
    // open empty. The child style goes on before the new parent.
    LONG_PTR style = GetWindowLongPtrW(content, GWL_STYLE);
    style &= ~static_cast<LONG_PTR>(WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | WS_MINIMIZEBOX |
                                    WS_MAXIMIZEBOX);
    style |= WS_CHILD | WS_CLIPSIBLINGS;
    SetWindowLongPtrW(content, GWL_STYLE, style);
    LONG_PTR exStyle = GetWindowLongPtrW(content, GWL_EXSTYLE);
    exStyle &= ~static_cast<LONG_PTR>(WS_EX_APPWINDOW | WS_EX_WINDOWEDGE | WS_EX_DLGMODALFRAME);
    SetWindowLongPtrW(content, GWL_EXSTYLE, exStyle);
    SetParent(content, m_window);
    const RECT frame = getClientArea();
    // SWP_FRAMECHANGED makes Windows recompute the frame; without it the changed style bits would
    // not take full effect.
    SetWindowPos(content, nullptr, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    // Shown now, inside the hidden host: nothing is drawn before the host
    // shows itself at the first frame, and then the view is already there.
    ShowWindow(content, SW_SHOWNA);
    SetFocus(m_childContent);
}

RECT Win32Window::getClientArea() {
    RECT frame{};
    GetClientRect(m_window, &frame);
    return frame;
}

void Win32Window::setQuitOnClose(bool quitOnClose) {
    m_quitOnClose = quitOnClose;
}

bool Win32Window::onCreated() {
    return true;
}

void Win32Window::onDestroyed() {}

LRESULT Win32Window::handleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept {
    switch (message) {
    // The handle is cleared first because the window is already going: destroyWindow then does the
    // clean-up without a second DestroyWindow.
    case WM_DESTROY:
        m_window = nullptr;
        destroyWindow();
        if (m_quitOnClose)
            PostQuitMessage(0);
        return 0;
    case WM_DPICHANGED: {
        // Windows passes a rectangle already sized for the new DPI. Taking it over sends WM_SIZE,
        // which fits the child in turn.
        const auto* suggested = reinterpret_cast<const RECT*>(lparam);
        SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_SIZE: {
        // WM_SIZE also arrives during creation, before setContent has supplied a child.
        if (m_childContent != nullptr) {
            const RECT frame = getClientArea();
            MoveWindow(m_childContent, frame.left, frame.top, frame.right - frame.left,
                       frame.bottom - frame.top, TRUE);
        }
        return 0;
    }
    case WM_ACTIVATE:
        if (m_childContent != nullptr)
            SetFocus(m_childContent);
        return 0;
    // The theme setting is read again here, so the title bar follows a change while the window is
    // open.
    case WM_DWMCOLORIZATIONCOLORCHANGED:
        applyTitleBarTheme(window);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

// Messages that arrive before WM_NCCREATE find no stored object and get the default handling.
// WM_NCCREATE itself also goes on to DefWindowProcW, whose result lets the creation continue.
LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        enableNonClientDpiScaling(window);
        // Set here rather than after CreateWindowExW, so handlers that run during creation, such
        // as the one for WM_SIZE, already have the handle.
        static_cast<Win32Window*>(create->lpCreateParams)->m_window = window;
    } else if (auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(window, GWLP_USERDATA))) {
        return self->handleMessage(window, message, wparam, lparam);
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

void applyTitleBarTheme(HWND window) {
    DWORD light = 0;
    DWORD size = sizeof(light);
    const LSTATUS read =
        RegGetValueW(HKEY_CURRENT_USER, kThemeKey, kThemeValue, RRF_RT_REG_DWORD, nullptr, &light, &size);
    if (read != ERROR_SUCCESS)
        return;
    // The value says whether apps use the light theme, so 0 means dark.
    const BOOL dark = light == 0 ? TRUE : FALSE;
    DwmSetWindowAttribute(window, kDwmUseImmersiveDarkMode, &dark, sizeof(dark));
}

} // namespace zv::host
