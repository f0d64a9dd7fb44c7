/* The OS secure store plug-in. */
#ifndef ZELVORA_SECURE_STORAGE_PLUGIN_H
#define ZELVORA_SECURE_STORAGE_PLUGIN_H

#include "zelvora/plugin_api.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Registers the plug-in's service under the registrar's name. */
ZV_PLUGIN_EXPORT void SecureStoragePluginRegisterWithRegistrar(ZvPluginRegistrarRef registrar);

#ifdef __cplusplus
}
#endif

#endif
