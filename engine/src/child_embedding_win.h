#pragma once

#include <memory>

class QQuickWindow;
class QWindow;

namespace zv::engine {

// The view's window as the child content of the Win32 host's window. Qt makes
// a window with a top-level style unless it has a parent, and a top-level
// window that the host moves into its own with SetParent keeps that style
// and stays hidden. So the view starts as a shown child of a hidden window of
// ours: Qt gives it the child style and shows it, and nothing draws until
// the host, having made it its child, shows its own window. Qt follows the
// size the host gives it (its own WM_SIZE); the screen, which sets the
// scale, follows the host's monitor.
class ChildEmbedding {
public:
    explicit ChildEmbedding(QQuickWindow& view);
    ~ChildEmbedding();
    ChildEmbedding(const ChildEmbedding&) = delete;
    ChildEmbedding& operator=(const ChildEmbedding&) = delete;

    // The view's native window (a child window, shown).
    void* nativeWindow();
    // A message of the host's window, offered to the view first: on a DPI
    // change (and once, at the first message) the view takes the screen of
    // the host's monitor.
    void hostMessage(void* hostWindow, unsigned int message);

private:
    void followMonitorOf(void* hostWindow);

    QQuickWindow& m_view;
    void* m_parking = nullptr; // HWND
    std::unique_ptr<QWindow> m_parkingWindow;
    void* m_host = nullptr;
};

// The scale of the primary monitor (1.5 at 144 DPI): the host gives sizes
// in device pixels, Qt takes them in device-independent ones.
double primaryScale();

} // namespace zv::engine
