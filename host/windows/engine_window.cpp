/*
 * Puts the engine's view inside a Win32 window. Creation sizes a controller to the client area,
 * installs the exit handler and the plugins, embeds the view's native window and leaves showing to
 * the first-frame callback. Messages go to the engine first and reach the base class if it doesn't
 * answer them.
 */
#include "engine_window.h"

#include "plugin_registrant.h"

namespace zv::host {

EngineWindow::EngineWindow(ZvEngineProjectRef project) : m_project(ZvEngineProjectCopy(project)) {}

EngineWindow::~EngineWindow() {
    // Does nothing if onDestroyed has already released the controller. The project copy goes after
    // the controller that was created from it.
    releaseController();
    ZvEngineProjectDestroy(m_project);
    m_project = nullptr;
}

// Qt's loop never runs here, so its end never tells the application to
// write what is pending: the engine is asked to, as the Linux host's loop
// end does, before it goes.
void EngineWindow::releaseController() {
    if (m_viewController == nullptr)
        return;
    ZvViewControllerRef controller = m_viewController;
    // Cleared before the calls below: a message arriving during teardown then skips the engine in
    // handleMessage, and a nested release returns at once.
    m_viewController = nullptr;
    ZvEngineFinishBeforeExit(ZvViewControllerGetEngine(controller));
    ZvViewControllerDestroy(controller);
}

void EngineWindow::showOnFirstFrame(void* self) {
    static_cast<EngineWindow*>(self)->showWindow();
}

// Qt's loop never runs here: the application ends through our message loop.
void EngineWindow::endOnRequest(void* self, int code) {
    static_cast<EngineWindow*>(self)->m_exitCode = code;
    PostQuitMessage(code);
}

bool EngineWindow::onCreated() {
    if (!Win32Window::onCreated())
        return false;
    const RECT frame = getClientArea();
    if (m_viewController != nullptr)
        ZvViewControllerDestroy(m_viewController);
    m_viewController = ZvViewControllerCreate(frame.right - frame.left, frame.bottom - frame.top, m_project);
    ZvEngineRef engine = ZvViewControllerGetEngine(m_viewController);
    ZvViewRef view = ZvViewControllerGetView(m_viewController);
    if (engine == nullptr || view == nullptr)
        return false;
    ZvEngineSetExitHandler(engine, &EngineWindow::endOnRequest, this);
    registerPlugins(engine);
    setContent(static_cast<HWND>(ZvViewGetNativeWindow(view)));
    // Set before the redraw is forced, so that the frame it brings finds the callback in place.
    ZvEngineSetNextFrameCallback(engine, &EngineWindow::showOnFirstFrame, this);
    ZvViewControllerForceRedraw(m_viewController);
    return true;
}

void EngineWindow::onDestroyed() {
    releaseController();
    Win32Window::onDestroyed();
}

LRESULT EngineWindow::handleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept {
    if (m_viewController != nullptr) {
        intptr_t result = 0;
        if (ZvViewControllerHandleTopLevelWindowProc(m_viewController, window, message, wparam, lparam,
                                                     &result))
            return static_cast<LRESULT>(result);
    }
    // Tested again, as the controller may be null from the start or released while the engine
    // handled the message.
    if (message == WM_FONTCHANGE && m_viewController != nullptr)
        ZvEngineReloadSystemFonts(ZvViewControllerGetEngine(m_viewController));
    return Win32Window::handleMessage(window, message, wparam, lparam);
}

} // namespace zv::host
