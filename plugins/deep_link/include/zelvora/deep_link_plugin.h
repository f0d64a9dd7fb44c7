/* The deep-link receiver plug-in. */
#ifndef ZELVORA_DEEP_LINK_PLUGIN_H
#define ZELVORA_DEEP_LINK_PLUGIN_H

#include "zelvora/plugin_api.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Registers the plug-in's service under the registrar's name. */
ZV_PLUGIN_EXPORT void DeepLinkPluginRegisterWithRegistrar(ZvPluginRegistrarRef registrar);

#ifdef __cplusplus
}
#endif

#endif
