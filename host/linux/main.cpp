// The Linux desktop host: the same steps as the Win32 host, with the engine's
// view as the top-level window.
#include "host_paths.h"
#include "plugin_registrant.h"

#include "zelvora/engine.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

void showView(void* view) {
    ZvViewShow(static_cast<ZvViewRef>(view));
}

// Once the loop has returned, the module has written what was pending: the
// rest is teardown, which must not keep the process alive. Tearing down the
// window waits for the render thread, which the software GL driver can hold
// in its frame end for good, and the driver's shader-cache thread is joined
// on the way out. After a grace period the process ends with the loop's code
// whatever the teardown is doing (the Win32 host ends the same way).
constexpr std::chrono::seconds kExitGrace{3};

void endWithinGrace(int code) {
    std::thread([code] {
        std::this_thread::sleep_for(kExitGrace);
        std::fflush(stdout);
        std::fflush(stderr);
        std::_Exit(code);
    }).detach();
}

} // namespace

int main(int argc, char** argv) {
    const std::string folder = zv::host::executableFolder();
    if (folder.empty()) {
        std::fprintf(stderr, "zelvora: cannot find the program's folder\n");
        return 1;
    }
    const std::string data = folder + "/data";
    ZvEngineProjectRef project = ZvEngineProjectCreate(
        (data + "/assets").c_str(), (data + "/icudtl.dat").c_str(), (data + "/app.so").c_str());

    const std::vector<std::string> arguments = zv::host::entryArguments(argc, argv);
    std::vector<const char*> pointers;
    for (const auto& argument : arguments)
        pointers.push_back(argument.c_str());
    ZvEngineProjectSetEntryArguments(project, static_cast<int>(pointers.size()), pointers.data());

    ZvViewControllerRef controller = ZvViewControllerCreate(1280, 720, project);
    ZvEngineRef engine = ZvViewControllerGetEngine(controller);
    ZvViewRef view = ZvViewControllerGetView(controller);
    if (engine == nullptr || view == nullptr) {
        ZvViewControllerDestroy(controller);
        ZvEngineProjectDestroy(project);
        return 1;
    }

    zv::host::registerPlugins(engine);
    ZvViewSetTitle(view, "Zelvora");
    ZvViewSetPosition(view, 10, 10);
    ZvEngineSetNextFrameCallback(engine, &showView, view);
    ZvViewControllerForceRedraw(controller);

    const int code = ZvEngineRun(engine);
    endWithinGrace(code);
    ZvViewControllerDestroy(controller);
    ZvEngineProjectDestroy(project);
    return code;
}
