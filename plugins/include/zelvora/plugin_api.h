/* Export rule of the platform plug-ins' registration entries. */
#ifndef ZELVORA_PLUGIN_API_H
#define ZELVORA_PLUGIN_API_H

#include "zelvora/engine.h"

#if defined(_WIN32)
#if defined(ZV_PLUGIN_BUILDING)
#define ZV_PLUGIN_EXPORT __declspec(dllexport)
#else
#define ZV_PLUGIN_EXPORT __declspec(dllimport)
#endif
#else
#define ZV_PLUGIN_EXPORT __attribute__((visibility("default")))
#endif

#endif
