/* The URL and file launcher plug-in. */
#ifndef ZELVORA_URL_LAUNCHER_PLUGIN_H
#define ZELVORA_URL_LAUNCHER_PLUGIN_H

#include "zelvora/plugin_api.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Registers the plug-in's service under the registrar's name. */
ZV_PLUGIN_EXPORT void UrlLauncherPluginRegisterWithRegistrar(ZvPluginRegistrarRef registrar);

#ifdef __cplusplus
}
#endif

#endif
