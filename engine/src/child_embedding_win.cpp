#include "child_embedding_win.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QScreen>
#include <QWindow>

#include <windows.h>

namespace zv::engine {

ChildEmbedding::ChildEmbedding(QQuickWindow& view) : m_view(view) {
    // A plain hidden window of the system's own class: it never shows, and
    // only holds the view until the host takes it.
    m_parking = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    if (m_parking == nullptr)
        return;
    m_parkingWindow.reset(QWindow::fromWinId(reinterpret_cast<WId>(m_parking)));
    m_view.setParent(m_parkingWindow.get());
}

ChildEmbedding::~ChildEmbedding() {
    // The view goes first (the engine deletes it before us); the parking
    // window holds nothing by now.
    m_parkingWindow.reset();
    if (m_parking != nullptr)
        DestroyWindow(static_cast<HWND>(m_parking));
}

void* ChildEmbedding::nativeWindow() {
    auto* hwnd = reinterpret_cast<void*>(m_view.winId());
    if (!m_view.isVisible())
        m_view.show();
    return hwnd;
}

void ChildEmbedding::hostMessage(void* hostWindow, unsigned int message) {
    if (hostWindow == nullptr)
        return;
    if (m_host != hostWindow || message == WM_DPICHANGED) {
        m_host = hostWindow;
        followMonitorOf(hostWindow);
    }
}

void ChildEmbedding::followMonitorOf(void* hostWindow) {
    if (!m_parkingWindow)
        return;
    HMONITOR monitor = MonitorFromWindow(static_cast<HWND>(hostWindow), MONITOR_DEFAULTTONEAREST);
    MONITORINFOEXW info{};
    info.cbSize = sizeof(info);
    if (monitor == nullptr || !GetMonitorInfoW(monitor, &info))
        return;
    // Qt names its screens on Windows after the monitor's device.
    const QString device = QString::fromWCharArray(info.szDevice);
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen->name() == device) {
            if (m_parkingWindow->screen() != screen)
                m_parkingWindow->setScreen(screen);
            return;
        }
    }
}

double primaryScale() {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr && screen->devicePixelRatio() > 0 ? screen->devicePixelRatio() : 1.0;
}

} // namespace zv::engine
