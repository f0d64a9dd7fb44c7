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

protected:
    bool onCreated() override;
    void onDestroyed() override;
    LRESULT handleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept override;

private:
    static void showOnFirstFrame(void* self);

    ZvEngineProjectRef m_project = nullptr;
    ZvViewControllerRef m_viewController = nullptr;
};

} // namespace zv::host
