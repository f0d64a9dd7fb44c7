/* The file-open dialog plug-in. */
#ifndef ZELVORA_FILE_SELECTOR_PLUGIN_H
#define ZELVORA_FILE_SELECTOR_PLUGIN_H

#include "zelvora/plugin_api.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Registers the plug-in's service under the registrar's name. */
ZV_PLUGIN_EXPORT void FileSelectorPluginRegisterWithRegistrar(ZvPluginRegistrarRef registrar);

#ifdef __cplusplus
}
#endif

#endif
