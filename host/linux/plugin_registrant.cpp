/*
 * Registers with the engine each plugin whose macro is defined at build time. The same macro
 * guards the include and the call, so a plugin left out needs neither its header nor its library.
 */
#include "plugin_registrant.h"

#if defined(ZV_HAVE_ZV_PLUGIN_DEEP_LINK)
#include "zelvora/deep_link_plugin.h"
#endif
#if defined(ZV_HAVE_ZV_PLUGIN_FILE_SELECTOR)
#include "zelvora/file_selector_plugin.h"
#endif
#if defined(ZV_HAVE_ZV_PLUGIN_SECURE_STORAGE)
#include "zelvora/secure_storage_plugin.h"
#endif
#if defined(ZV_HAVE_ZV_PLUGIN_URL_LAUNCHER)
#include "zelvora/url_launcher_plugin.h"
#endif

namespace zv::host {

// Each plugin gets a registrar requested under its own name. With no macro defined, the cast at
// the end is the only use of the parameter.
void registerPlugins(ZvPluginRegistryRef registry) {
#if defined(ZV_HAVE_ZV_PLUGIN_DEEP_LINK)
    DeepLinkPluginRegisterWithRegistrar(ZvEngineGetRegistrarForPlugin(registry, "deep_link"));
#endif
#if defined(ZV_HAVE_ZV_PLUGIN_FILE_SELECTOR)
    FileSelectorPluginRegisterWithRegistrar(ZvEngineGetRegistrarForPlugin(registry, "file_selector"));
#endif
#if defined(ZV_HAVE_ZV_PLUGIN_SECURE_STORAGE)
    SecureStoragePluginRegisterWithRegistrar(ZvEngineGetRegistrarForPlugin(registry, "secure_storage"));
#endif
#if defined(ZV_HAVE_ZV_PLUGIN_URL_LAUNCHER)
    UrlLauncherPluginRegisterWithRegistrar(ZvEngineGetRegistrarForPlugin(registry, "url_launcher"));
#endif
    (void)registry;
}

} // namespace zv::host
