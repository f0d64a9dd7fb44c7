// Zelvora as the Linux host starts it (host/linux/main.cpp, with its plug-in
// registration), saying when its first frame is out.
#include "first_frame_report.h"
#include "host_paths.h"
#include "plugin_registrant.h"

#include "zelvora/engine.h"
#include "zelvora/engine_qt.h"

#include <string>

namespace {

struct Shown {
    ZvEngineRef engine;
    ZvViewRef view;
};

// The window exists once the root does; its first frame comes after the show.
void showView(void* data) {
    auto* shown = static_cast<Shown*>(data);
    zv::bench::reportFirstFrame(zv::engine::window(shown->engine));
    ZvViewShow(shown->view);
}

} // namespace

int main() {
    zv::bench::noteUiThread();
    const std::string data = zv::host::executableFolder() + "/data";
    ZvEngineProjectRef project = ZvEngineProjectCreate(
        (data + "/assets").c_str(), (data + "/icudtl.dat").c_str(), (data + "/app.so").c_str());
    ZvEngineProjectSetEntryArguments(project, 0, nullptr);
    ZvViewControllerRef controller = ZvViewControllerCreate(1280, 720, project);
    ZvEngineRef engine = ZvViewControllerGetEngine(controller);
    ZvViewRef view = ZvViewControllerGetView(controller);
    if (engine == nullptr || view == nullptr)
        return 2;
    zv::host::registerPlugins(engine);
    ZvViewSetTitle(view, "Zelvora");
    ZvViewSetPosition(view, 10, 10);
    static Shown shown{engine, view};
    ZvEngineSetNextFrameCallback(engine, &showView, &shown);
    ZvViewControllerForceRedraw(controller);
    return ZvEngineRun(engine);
}
