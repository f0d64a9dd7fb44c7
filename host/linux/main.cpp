// The Linux desktop host: the same steps as the Win32 host, with the engine's
// view as the top-level window.
#include "host_paths.h"
#include "plugin_registrant.h"

#include "zelvora/engine.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

void showView(void* view) {
    ZvViewShow(static_cast<ZvViewRef>(view));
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
    ZvViewControllerDestroy(controller);
    ZvEngineProjectDestroy(project);
    return code;
}
