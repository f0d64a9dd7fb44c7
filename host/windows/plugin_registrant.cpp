/*
 * Connects the four platform plug-ins to an engine's registry. Each gets a registrar made for its
 * name, and its service is registered under that name, so a changed string changes where the
 * service is found.
 */
#include "plugin_registrant.h"

#include "zelvora/deep_link_plugin.h"
#include "zelvora/file_selector_plugin.h"
#include "zelvora/secure_storage_plugin.h"
#include "zelvora/url_launcher_plugin.h"

namespace zv::host {

void registerPlugins(ZvPluginRegistryRef registry) {
    DeepLinkPluginRegisterWithRegistrar(ZvEngineGetRegistrarForPlugin(registry, "deep_link"));
    FileSelectorPluginRegisterWithRegistrar(ZvEngineGetRegistrarForPlugin(registry, "file_selector"));
    SecureStoragePluginRegisterWithRegistrar(ZvEngineGetRegistrarForPlugin(registry, "secure_storage"));
    UrlLauncherPluginRegisterWithRegistrar(ZvEngineGetRegistrarForPlugin(registry, "url_launcher"));
}

} // namespace zv::host
