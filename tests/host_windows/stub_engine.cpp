// A stand-in for the engine library: the same C API over a plain window
// made as Qt makes its windows, top-level and hidden, so the host has to make
// it its visible child itself. It writes what the host asks of it to the file named by
// ZV_STUB_LOG, one line per event, and follows two settings:
//   ZV_STUB_MODE    fail-engine | fail-view: creation fails that way
//   ZV_STUB_SCRIPT  after the first frame: "font" sends a font change to the
//                   top-level window, "write" starts a slow write of the file
//                   named by ZV_STUB_WRITE (as the application's preference
//                   writer would), "close" closes the window, "exit=N" asks
//                   the host to end with code N (comma separated)
// ZvEngineFinishBeforeExit waits for that write, as the real engine's
// application waits for its pending preference writes.
// Its monitor DPI is the real engine's own code.
#include "zelvora/engine.h"

#include "monitor_dpi.h"

#include <windows.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The strings are copies, so the pointers passed to ZvEngineProjectCreate and
// ZvEngineProjectSetEntryArguments need not outlive those calls.
struct ZvEngineProject_ {
    std::string assets, icu, module;
    std::vector<std::string> arguments;
};

// Owned by the engine's registrars map; the back pointer is raw and stays valid because the engine
// outlives its registrars.
struct ZvPluginRegistrar_ {
    ZvEngine_* engine;
    std::string name;
};

struct ZvView_ {
    HWND window = nullptr;
};

// Owns its copy of the project and its registrars. The services are raw pointers that it hands
// back on lookup and does not free.
struct ZvEngine_ {
    ZvEngineProject_ project;
    ZvView_ view;
    std::map<std::string, std::unique_ptr<ZvPluginRegistrar_>> registrars;
    std::map<std::string, void*> services;
    // Good for one frame: the frame message clears it before calling it.
    ZvFrameCallback frame = nullptr;
    void* frameData = nullptr;
    ZvExitCallback exit = nullptr;
    void* exitData = nullptr;
    // Non-null from the script's "write" until ZvEngineFinishBeforeExit closes it; null means
    // there is nothing to wait for.
    HANDLE pendingWrite = nullptr;
};

// A null engine is the "fail-engine" result, an engine whose window is null is the "fail-view"
// result; the getters turn both into null for the host.
struct ZvViewController_ {
    std::unique_ptr<ZvEngine_> engine;
};

namespace {

// Messages from WM_APP up are left to applications, so this one cannot be mistaken for a system
// message.
constexpr UINT kFrameMessage = WM_APP + 1;
HHOOK g_hook = nullptr;

std::wstring env(const wchar_t* name) {
    wchar_t buffer[4096];
    const DWORD length = GetEnvironmentVariableW(name, buffer, 4096);
    // When the buffer is too small the call returns the size it needs, which is above 4096, so the
    // upper bound keeps the unfilled buffer from being read. An unset, empty or overlong variable
    // gives an empty string.
    return length > 0 && length < 4096 ? std::wstring(buffer, length) : std::wstring();
}

// Opens and closes the file for every line, so a line is already in the file if the process ends
// right after it, and a test may read the log while the host runs. Without ZV_STUB_LOG it does
// nothing.
void log(const std::string& line) {
    const std::wstring path = env(L"ZV_STUB_LOG");
    if (path.empty())
        return;
    // With append access alone each write goes to the end of the file, whatever was written there
    // in between.
    HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    const std::string text = line + "\n";
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
}

std::string hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    // The unsigned type keeps both indexes within 0 to 15: byte 0xC4 gives 12 and 4, so "c4". As a
    // signed char it would shift to a negative index.
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

std::string narrow(const wchar_t* text) {
    char buffer[1024] = {};
    // One byte less than the buffer is offered, so the zeroed last byte still ends the string. The
    // callers pass at most 255 UTF-16 units, which need no more than 765 bytes of UTF-8.
    WideCharToMultiByte(CP_UTF8, 0, text, -1, buffer, sizeof(buffer) - 1, nullptr, nullptr);
    return buffer;
}

// Gives left, top, width and height rather than the four edges: {10, 20, 110, 70} becomes "10 20
// 100 50".
std::string rectText(const RECT& r) {
    return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right - r.left) +
           " " + std::to_string(r.bottom - r.top);
}

// Notes every top-level window of the thread that becomes visible.
LRESULT CALLBACK watchShows(int code, WPARAM wparam, LPARAM lparam) {
    // This kind of hook sees a sent message before the window procedure does and cannot change it;
    // codes other than HC_ACTION are only passed on.
    if (code == HC_ACTION) {
        const auto* message = reinterpret_cast<const CWPSTRUCT*>(lparam);
        // GetParent also returns the owner of a popup, so owned windows are left out as well as
        // children.
        const bool topLevel =
            GetParent(message->hwnd) == nullptr && (GetWindowLongW(message->hwnd, GWL_STYLE) & WS_CHILD) == 0;
        if (topLevel && message->message == WM_SHOWWINDOW && message->wParam == TRUE)
            log("shown");
    }
    return CallNextHookEx(g_hook, code, wparam, lparam);
}

// Lands on disk only after a while: a process that ends sooner loses it.
DWORD WINAPI slowWrite(void*) {
    // Well below the 10 seconds that ZvEngineFinishBeforeExit waits, so a host that calls it gets
    // the file.
    Sleep(3000);
    const std::wstring path = env(L"ZV_STUB_WRITE");
    HANDLE file =
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 1;
    const char text[] = "kaydedildi";
    DWORD written = 0;
    // The terminating zero is left out, so the file holds exactly the 10 bytes of the word.
    WriteFile(file, text, sizeof(text) - 1, &written, nullptr);
    CloseHandle(file);
    return 0;
}

// The words are searched for in the whole setting, so the steps run in the order font, write,
// close, exit, however the setting lists them.
void runScript(HWND topLevel, ZvEngine_* engine) {
    const std::wstring script = env(L"ZV_STUB_SCRIPT");
    if (script.find(L"font") != std::wstring::npos)
        SendMessageW(topLevel, WM_FONTCHANGE, 0, 0);
    // A later frame runs the script again; the check on pendingWrite keeps it from starting a
    // second thread and losing the first handle.
    if (script.find(L"write") != std::wstring::npos && engine != nullptr && engine->pendingWrite == nullptr) {
        engine->pendingWrite = CreateThread(nullptr, 0, slowWrite, nullptr, 0, nullptr);
        log("write-started");
    }
    // Posted, not sent: the host handles the close after this frame message has returned, so the
    // engine is still there for the exit step below.
    if (script.find(L"close") != std::wstring::npos)
        PostMessageW(topLevel, WM_CLOSE, 0, 0);
    const auto exitAt = script.find(L"exit=");
    if (exitAt != std::wstring::npos) {
        // Skips the five characters of "exit=", and _wtoi stops at the first character that is no
        // digit: "exit=3,close" gives 3.
        const int code = _wtoi(script.c_str() + exitAt + 5);
        // Logged before the handler runs, so the request is on record even if the handler ends the
        // process.
        log("exit-request " + std::to_string(code) +
            " handler=" + std::to_string(engine != nullptr && engine->exit != nullptr ? 1 : 0));
        if (engine != nullptr && engine->exit != nullptr)
            engine->exit(engine->exitData, code);
    }
}

LRESULT CALLBACK viewProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == kFrameMessage) {
        // Null until ZvViewControllerCreate stores the engine, which it does after the window
        // exists.
        auto* engine = reinterpret_cast<ZvEngine_*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        // Once the host has made the view its child this is the host's window; before that the
        // view is its own root.
        HWND topLevel = GetAncestor(window, GA_ROOT);
        // Read before the callback runs, so it shows whether the host's window was already visible
        // ahead of the first frame.
        log("frame visible-before=" + std::to_string(IsWindowVisible(topLevel) ? 1 : 0));
        if (engine != nullptr && engine->frame != nullptr) {
            // Cleared before the call, so a callback that sets the next one does not have it wiped
            // afterwards.
            ZvFrameCallback callback = engine->frame;
            engine->frame = nullptr;
            callback(engine->frameData);
        }
        RECT frame{}, client{}, child{};
        GetWindowRect(topLevel, &frame);
        GetClientRect(topLevel, &client);
        GetWindowRect(window, &child);
        // Turns the two corners from screen into client coordinates of the host's window, so a
        // view that fills it logs the same numbers under "child" as under "client".
        MapWindowPoints(nullptr, topLevel, reinterpret_cast<POINT*>(&child), 2);
        wchar_t title[256] = {}, className[256] = {};
        GetWindowTextW(topLevel, title, 256);
        GetClassNameW(topLevel, className, 256);
        log("window " + rectText(frame));
        log("client " + rectText(client));
        log("child " + rectText(child));
        log("title " + narrow(title));
        log("class " + narrow(className));
        log("visible " + std::to_string(IsWindowVisible(topLevel) ? 1 : 0));
        const LONG style = GetWindowLongW(window, GWL_STYLE);
        // WS_CAPTION is made of two bits, one of them WS_BORDER, so it is compared as a whole: a
        // plain border does not count as a caption.
        log("child-style " + std::to_string((style & WS_CHILD) != 0 && (style & WS_POPUP) == 0 &&
                                                    (style & WS_CAPTION) != WS_CAPTION
                                                ? 1
                                                : 0));
        // Gives 1 for a direct child only; a view inside some window in between has another parent
        // than its root.
        log("child-parent-host " +
            std::to_string(GetParent(window) == topLevel && topLevel != window ? 1 : 0));
        // IsWindowVisible also asks the parents, so this is 0 while the host's window is hidden,
        // even if the view itself has been shown.
        log("child-visible " + std::to_string(IsWindowVisible(window) ? 1 : 0));
        log("focus-child " + std::to_string(GetFocus() == window ? 1 : 0));
        // Last, so the lines above describe the window before the script changes anything.
        runScript(topLevel, engine);
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

HWND createViewWindow(int width, int height) {
    static bool registered = false;
    // The class is registered under this module's handle and the window is created with the same
    // one, which is how Windows finds the class again.
    HINSTANCE instance = GetModuleHandleW(L"zv_engine.dll");
    if (!registered) {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = viewProcedure;
        windowClass.hInstance = instance;
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.lpszClassName = L"ZV_STUB_VIEW";
        RegisterClassW(&windowClass);
        registered = true;
    }
    // As Qt makes a window without a parent: an overlapped window, hidden.
    return CreateWindowExW(0, L"ZV_STUB_VIEW", L"", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, width,
                           height, nullptr, nullptr, instance, nullptr);
}

} // namespace

extern "C" {

ZvEngineProjectRef ZvEngineProjectCreate(const char* assets, const char* icu, const char* module) {
    return new ZvEngineProject_{assets ? assets : "", icu ? icu : "", module ? module : "", {}};
}

// Replaces any earlier arguments. A null entry becomes an empty string, so the count and positions
// stay as given; the project itself must not be null.
void ZvEngineProjectSetEntryArguments(ZvEngineProjectRef project, int count, const char* const* arguments) {
    project->arguments.clear();
    for (int i = 0; i < count; ++i)
        project->arguments.emplace_back(arguments[i] ? arguments[i] : "");
}

// A full copy with its own strings; the caller destroys it apart from the first one.
ZvEngineProjectRef ZvEngineProjectCopy(ZvEngineProjectRef project) {
    return project ? new ZvEngineProject_(*project) : nullptr;
}

void ZvEngineProjectDestroy(ZvEngineProjectRef project) {
    delete project;
}

// Needs a non-null project, which it only reads: the engine gets its own copy, so the caller may
// destroy the project afterwards.
ZvViewControllerRef ZvViewControllerCreate(int width, int height, ZvEngineProjectRef project) {
    // Set once, before the view exists, and for the calling thread only, so windows shown by other
    // threads are not logged.
    if (g_hook == nullptr)
        g_hook = SetWindowsHookExW(WH_CALLWNDPROC, watchShows, nullptr, GetCurrentThreadId());
    log("create " + std::to_string(width) + " " + std::to_string(height));
    log("assets " + project->assets);
    log("icu " + project->icu);
    log("module " + project->module);
    log("args " + std::to_string(project->arguments.size()));
    // In hex, an argument with a line break or non-ASCII bytes still takes one plain line of the
    // log.
    for (const auto& argument : project->arguments)
        log("arg " + hex(argument));

    auto* controller = new ZvViewController_;
    const std::wstring mode = env(L"ZV_STUB_MODE");
    if (mode == L"fail-engine")
        return controller;
    controller->engine = std::make_unique<ZvEngine_>();
    controller->engine->project = *project;
    if (mode == L"fail-view")
        return controller;
    controller->engine->view.window = createViewWindow(width, height);
    SetWindowLongPtrW(controller->engine->view.window, GWLP_USERDATA,
                      reinterpret_cast<LONG_PTR>(controller->engine.get()));
    return controller;
}

// The window goes first, since its user data points at the engine: messages handled during
// DestroyWindow still find a living engine.
void ZvViewControllerDestroy(ZvViewControllerRef controller) {
    if (controller == nullptr)
        return;
    log("release");
    if (controller->engine && controller->engine->view.window != nullptr)
        DestroyWindow(controller->engine->view.window);
    delete controller;
}

ZvEngineRef ZvViewControllerGetEngine(ZvViewControllerRef controller) {
    return controller ? controller->engine.get() : nullptr;
}

ZvViewRef ZvViewControllerGetView(ZvViewControllerRef controller) {
    if (controller == nullptr || !controller->engine || controller->engine->view.window == nullptr)
        return nullptr;
    // Points into the engine, so it is valid only until the controller is destroyed.
    return &controller->engine->view;
}

// Returns before the frame has run: the message waits for the thread's message loop, and each call
// posts one frame.
void ZvViewControllerForceRedraw(ZvViewControllerRef controller) {
    log("redraw");
    // Stands for the first frame: it comes without any paint, as a hidden
    // window's child is never painted.
    if (controller && controller->engine && controller->engine->view.window)
        PostMessageW(controller->engine->view.window, kFrameMessage, 0, 0);
}

bool ZvViewControllerHandleTopLevelWindowProc(ZvViewControllerRef, void*, unsigned int, uintptr_t, intptr_t,
                                              intptr_t*) {
    return false;
}

void ZvEngineReloadSystemFonts(ZvEngineRef) {
    log("reload-fonts");
}

void ZvEngineSetNextFrameCallback(ZvEngineRef engine, ZvFrameCallback callback, void* data) {
    engine->frame = callback;
    engine->frameData = data;
}

// The same name gives the same registrar again. The map holds pointers, so a registrar keeps its
// address when others are added.
ZvPluginRegistrarRef ZvEngineGetRegistrarForPlugin(ZvEngineRef engine, const char* name) {
    auto& slot = engine->registrars[name];
    if (!slot)
        slot = std::make_unique<ZvPluginRegistrar_>(ZvPluginRegistrar_{engine, name});
    return slot.get();
}

void* ZvViewGetNativeWindow(ZvViewRef view) {
    return view ? view->window : nullptr;
}

void ZvViewSetTitle(ZvViewRef, const char*) {}
void ZvViewSetPosition(ZvViewRef, int, int) {}
// Shows the root window, which is the host's own once the view is its child, and not just the
// view.
void ZvViewShow(ZvViewRef view) {
    if (view)
        ShowWindow(GetAncestor(view->window, GA_ROOT), SW_SHOWNORMAL);
}
int ZvEngineRun(ZvEngineRef) {
    return 0;
}

unsigned int ZvGetDpiForMonitor(void* monitor) {
    const unsigned int dpi = zv::engine::windowsMonitorDpi(monitor);
    log("dpi " + std::to_string(dpi));
    return dpi;
}

void ZvEngineSetExitHandler(ZvEngineRef engine, ZvExitCallback callback, void* data) {
    engine->exit = callback;
    engine->exitData = data;
}

// Calls the handler directly, before returning; without a handler the request has no effect.
void ZvEngineRequestExit(ZvEngineRef engine, int code) {
    if (engine != nullptr && engine->exit != nullptr)
        engine->exit(engine->exitData, code);
}

void ZvEngineFinishBeforeExit(ZvEngineRef engine) {
    if (engine == nullptr)
        return;
    log("finish");
    if (engine->pendingWrite != nullptr) {
        // The limit keeps a stuck write from holding up the exit for good.
        WaitForSingleObject(engine->pendingWrite, 10000);
        CloseHandle(engine->pendingWrite);
        // A second call then finds nothing to wait for and does not close the handle twice.
        engine->pendingWrite = nullptr;
        log("finish-written");
    }
}

void ZvResyncOutputStreams(void) {
    log("resync");
}

// The service must be zero-terminated text, because it is logged as such, and must outlive the
// engine's use of it, because only the pointer is kept. A later service under the same name
// replaces the earlier one.
void ZvPluginRegistrarSetService(ZvPluginRegistrarRef registrar, void* service, ZvServiceDestroy) {
    registrar->engine->services[registrar->name] = service;
    log("service " + registrar->name + " " + static_cast<const char*>(service));
}

const char* ZvPluginRegistrarGetName(ZvPluginRegistrarRef registrar) {
    return registrar->name.c_str();
}

ZvEngineRef ZvPluginRegistrarGetEngine(ZvPluginRegistrarRef registrar) {
    return registrar->engine;
}

int ZvEngineGetEntryArgumentCount(ZvEngineRef engine) {
    return static_cast<int>(engine->project.arguments.size());
}

const char* ZvEngineGetEntryArgument(ZvEngineRef engine, int index) {
    // Throws for an index outside the list; a negative one turns into a huge size_t and throws
    // too.
    return engine->project.arguments.at(static_cast<size_t>(index)).c_str();
}

// Uses find rather than the index operator, so asking for an unknown name gives null and adds no
// entry.
void* ZvEngineLookupService(ZvEngineRef engine, const char* name) {
    auto found = engine->services.find(name);
    return found == engine->services.end() ? nullptr : found->second;
}

} // extern "C"
