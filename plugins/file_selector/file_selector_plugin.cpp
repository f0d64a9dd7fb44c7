/*
 * Registers the QML file dialog as the engine's file selector, with a callback that looks the
 * window up when it is needed.
 */
#include "zelvora/file_selector_plugin.h"

#include "qml_file_selector.h"

#include "zelvora/engine_qt.h"

namespace {

void destroySelector(void* service) {
    delete static_cast<zv::FileSelector*>(service);
}

} // namespace

extern "C" void FileSelectorPluginRegisterWithRegistrar(ZvPluginRegistrarRef registrar) {
    if (registrar == nullptr)
        return;
    ZvEngineRef engine = ZvPluginRegistrarGetEngine(registrar);
    // Held as FileSelector* before it becomes void*. QmlFileSelector has two bases, so its own
    // address may differ from the one destroySelector casts back.
    zv::FileSelector* selector = new zv::QmlFileSelector(zv::engine::qmlEngine(engine),
                                                         [engine] { return zv::engine::window(engine); });
    ZvPluginRegistrarSetService(registrar, selector, &destroySelector);
}
