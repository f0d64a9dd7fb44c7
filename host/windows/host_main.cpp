/*
 * Takes the process from console set-up to its end. runHost builds the engine project from the
 * data folder and the command line, gives it to an EngineWindow and pumps messages on the same
 * thread until WM_QUIT. endProcess then flushes the standard streams and stops the process without
 * running exit handlers.
 */
#include "host_main.h"
#include "engine_window.h"
#include "utils.h"

#include "zelvora/engine.h"

#include <windows.h>

#include <objbase.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// "data" beside the executable, never the working directory.
std::string dataFolder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return "data";
        // A full buffer means the path was cut: GetModuleFileNameW then returns the buffer size
        // itself. The buffer doubles (260, 520, 1040) until the returned length is smaller, and
        // that length leaves out the terminator.
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    const auto slash = path.find_last_of(L"\\/");
    const std::wstring folder = slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
    const std::string utf8 = zv::host::utf8FromWide(folder.c_str());
    return utf8.empty() ? std::string("data") : utf8 + "data";
}

} // namespace

namespace zv::host {

int runHost(const std::function<void(EngineWindow&)>& started) {
    // A start from a terminal writes to that terminal; a new console is opened just for a debugger
    // without a parent console.
    if (!AttachConsole(ATTACH_PARENT_PROCESS) && IsDebuggerPresent())
        zv::host::attachDebugConsole();

    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    const std::string data = dataFolder();
    ZvEngineProjectRef project = ZvEngineProjectCreate(
        (data + "\\assets").c_str(), (data + "\\icudtl.dat").c_str(), (data + "\\app.so").c_str());
    const std::vector<std::string> arguments = zv::host::commandLineArguments();
    // These pointers borrow the strings in `arguments`, which must stay unchanged while they are
    // in use.
    std::vector<const char*> pointers;
    for (const auto& argument : arguments)
        pointers.push_back(argument.c_str());
    ZvEngineProjectSetEntryArguments(project, static_cast<int>(pointers.size()), pointers.data());

    auto* window = new zv::host::EngineWindow(project);
    if (!window->createWindow(L"Zelvora", {10, 10}, {1280, 720})) {
        delete window;
        ZvEngineProjectDestroy(project);
        return EXIT_FAILURE;
    }
    // Set after creation has succeeded, so a window destroyed during a failed creation posts no
    // WM_QUIT.
    window->setQuitOnClose(true);
    if (started)
        started(*window);

    MSG message;
    // GetMessageW returns 0 for WM_QUIT and -1 for an error; both end the loop.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }

    CoUninitialize();
    // 0 after the window was closed; an exit the application asked for keeps its code.
    const int code = window->requestedExitCode();
    // The exit code lives in the window, so it had to be read before this.
    delete window;
    ZvEngineProjectDestroy(project);
    return code;
}

void endProcess(int code) {
    // TerminateProcess skips the C runtime's own flushing, so buffered output would be lost
    // without these two calls.
    std::fflush(stdout);
    std::fflush(stderr);
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(code));
    ExitProcess(static_cast<UINT>(code)); // not reached
}

} // namespace zv::host
