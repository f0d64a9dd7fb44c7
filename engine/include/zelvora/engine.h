/* The engine-embedding C API: what a desktop host needs to run the Qt Quick
 * engine with the application module, and what a plug-in needs to register
 * its service. Texts are UTF-8; paths are absolute. */
#ifndef ZELVORA_ENGINE_H
#define ZELVORA_ENGINE_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32)
#if defined(ZV_ENGINE_BUILDING)
#define ZV_ENGINE_EXPORT __declspec(dllexport)
#else
#define ZV_ENGINE_EXPORT __declspec(dllimport)
#endif
#else
#define ZV_ENGINE_EXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct ZvEngineProject_* ZvEngineProjectRef;
typedef struct ZvViewController_* ZvViewControllerRef;
typedef struct ZvEngine_* ZvEngineRef;
typedef struct ZvView_* ZvViewRef;
typedef struct ZvPluginRegistrar_* ZvPluginRegistrarRef;

/* The engine is its own plug-in registry. */
typedef ZvEngineRef ZvPluginRegistryRef;

typedef void (*ZvFrameCallback)(void* user_data);
typedef void (*ZvExitCallback)(void* user_data, int code);
typedef void (*ZvServiceDestroy)(void* service);

/* --- Engine project ----------------------------------------------------- */

/* The asset folder, the ICU data file (kept for the project's shape; Qt does
 * not need it) and the application module. */
ZV_ENGINE_EXPORT ZvEngineProjectRef ZvEngineProjectCreate(const char* assets_path, const char* icu_data_path,
                                                          const char* app_module_path);
/* Copies the arguments; count 0 clears them. */
ZV_ENGINE_EXPORT void ZvEngineProjectSetEntryArguments(ZvEngineProjectRef project, int count,
                                                       const char* const* arguments);
ZV_ENGINE_EXPORT ZvEngineProjectRef ZvEngineProjectCopy(ZvEngineProjectRef project);
ZV_ENGINE_EXPORT void ZvEngineProjectDestroy(ZvEngineProjectRef project);

/* --- View controller ---------------------------------------------------- */

/* Creates the engine and a hidden view of width x height logical pixels. The
 * engine loads the application module; its entry runs on the first turn of
 * the event loop, after the host has registered the plug-ins. A controller
 * is always returned (null only for a null project); its engine and view are
 * null when creation failed. */
ZV_ENGINE_EXPORT ZvViewControllerRef ZvViewControllerCreate(int width, int height,
                                                            ZvEngineProjectRef project);
/* Ends the engine. */
ZV_ENGINE_EXPORT void ZvViewControllerDestroy(ZvViewControllerRef controller);
ZV_ENGINE_EXPORT ZvEngineRef ZvViewControllerGetEngine(ZvViewControllerRef controller);
ZV_ENGINE_EXPORT ZvViewRef ZvViewControllerGetView(ZvViewControllerRef controller);
ZV_ENGINE_EXPORT void ZvViewControllerForceRedraw(ZvViewControllerRef controller);
/* Offers a top-level window message to the view first (Windows). Returns true
 * when the view handled it, with its result in *result. */
ZV_ENGINE_EXPORT bool ZvViewControllerHandleTopLevelWindowProc(ZvViewControllerRef controller, void* window,
                                                               unsigned int message, uintptr_t wparam,
                                                               intptr_t lparam, intptr_t* result);

/* --- Engine ------------------------------------------------------------- */

ZV_ENGINE_EXPORT void ZvEngineReloadSystemFonts(ZvEngineRef engine);
/* Called once, when the root object of the application has been created and
 * completed (the window may still be hidden, so no paint is awaited). */
ZV_ENGINE_EXPORT void ZvEngineSetNextFrameCallback(ZvEngineRef engine, ZvFrameCallback callback,
                                                   void* user_data);
ZV_ENGINE_EXPORT ZvPluginRegistrarRef ZvEngineGetRegistrarForPlugin(ZvEngineRef engine,
                                                                    const char* plugin_name);

/* --- View --------------------------------------------------------------- */

/* HWND on Windows, the X11 window id (or another platform's handle) elsewhere. */
ZV_ENGINE_EXPORT void* ZvViewGetNativeWindow(ZvViewRef view);

/* Where the view is itself the top-level window (Linux host). */
ZV_ENGINE_EXPORT void ZvViewSetTitle(ZvViewRef view, const char* title);
ZV_ENGINE_EXPORT void ZvViewSetPosition(ZvViewRef view, int x, int y);
ZV_ENGINE_EXPORT void ZvViewShow(ZvViewRef view);
/* Runs the event loop: 0 when the view was closed, 1 when the application
 * module failed before its root was shown, else the code of an exit the
 * application asked for. */
ZV_ENGINE_EXPORT int ZvEngineRun(ZvEngineRef engine);

/* A host that runs its own message loop (Win32) is asked here to end it with
 * the code: when the application asks to end (after starting an installer,
 * when the start-up error window closes) and when the module fails before its
 * first frame. Without a handler the engine ends its own loop (ZvEngineRun). */
ZV_ENGINE_EXPORT void ZvEngineSetExitHandler(ZvEngineRef engine, ZvExitCallback callback, void* user_data);
/* Ends the process's loop with the code, through the host's handler when set. */
ZV_ENGINE_EXPORT void ZvEngineRequestExit(ZvEngineRef engine, int code);
/* A host that runs its own message loop calls this when its window goes,
 * before it releases the view controller: the application finishes what must
 * not be lost (pending preference writes), as it does when the engine's own
 * loop ends (ZvEngineRun). Returns when that is done; runs once, later calls
 * do nothing. */
ZV_ENGINE_EXPORT void ZvEngineFinishBeforeExit(ZvEngineRef engine);

/* --- Process ------------------------------------------------------------ */

/* DPI of a monitor (HMONITOR on Windows; null there and elsewhere: the
 * primary screen). On Windows it is the system's per-monitor DPI and needs no
 * engine: the host asks before one exists. */
ZV_ENGINE_EXPORT unsigned int ZvGetDpiForMonitor(void* monitor);
/* Re-synchronises the engine's output streams after the host reopened
 * standard output and error on a console. */
ZV_ENGINE_EXPORT void ZvResyncOutputStreams(void);

/* --- Plug-in registrar -------------------------------------------------- */

/* Registers the plug-in's service object under the registrar's plug-in name;
 * the engine destroys it with `destroy` (when given) when it ends. A second
 * registration under the same name replaces the first. */
ZV_ENGINE_EXPORT void ZvPluginRegistrarSetService(ZvPluginRegistrarRef registrar, void* service,
                                                  ZvServiceDestroy destroy);
ZV_ENGINE_EXPORT const char* ZvPluginRegistrarGetName(ZvPluginRegistrarRef registrar);
ZV_ENGINE_EXPORT ZvEngineRef ZvPluginRegistrarGetEngine(ZvPluginRegistrarRef registrar);
ZV_ENGINE_EXPORT int ZvEngineGetEntryArgumentCount(ZvEngineRef engine);
ZV_ENGINE_EXPORT const char* ZvEngineGetEntryArgument(ZvEngineRef engine, int index);
/* The service registered under a plug-in name, or null. */
ZV_ENGINE_EXPORT void* ZvEngineLookupService(ZvEngineRef engine, const char* plugin_name);

#ifdef __cplusplus
}
#endif

#endif
