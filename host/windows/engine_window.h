#pragma once

#include "win32_window.h"

#include "zelvora/engine.h"

namespace zv::host {

// The main window: runs the engine's view as its only child.
class EngineWindow : public Win32Window {
public:
    // Keeps its own copy of the project.
    explicit EngineWindow(ZvEngineProjectRef project);
    ~EngineWindow() override;

    // The code the engine asked the process to end with; 0 when it never asked.
    int requestedExitCode() const { return m_exitCode; }
    // The running engine, or null.
    ZvEngineRef engine() const { return ZvViewControllerGetEngine(m_viewController); }

protected:
    bool onCreated() override;
    void onDestroyed() override;
    LRESULT handleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept override;

private:
    static void showOnFirstFrame(void* self);
    static void endOnRequest(void* self, int code);
    // The way out: the engine finishes the application's pending work, then
    // the controller (and the engine) go.
    void releaseController();

    ZvEngineProjectRef m_project = nullptr;
    ZvViewControllerRef m_viewController = nullptr;
    int m_exitCode = 0;
};

} // namespace zv::host
