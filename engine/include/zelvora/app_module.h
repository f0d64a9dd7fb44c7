/* The contract between the engine and the application module (app.so). */
#ifndef ZELVORA_APP_MODULE_H
#define ZELVORA_APP_MODULE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Given to the module's entry; lives as long as the engine. */
typedef struct ZvModuleContext {
    uint32_t struct_size;
    /* The QQmlEngine every component of the module is created in. */
    void* qml_engine;
    /* The plug-in services by plug-in name ("deep_link", "file_selector",
     * "secure_storage", "url_launcher"); null when not registered. */
    void* registry;
    void* (*lookup_service)(void* registry, const char* plugin_name);
    /* Absolute path of the asset folder. */
    const char* assets_path;
    int argument_count;
    const char* const* arguments;
    /* Hands the root: a QQmlComponent* of the qml_engine whose object is a
     * QQuickItem. The engine takes the component, creates the root in the
     * view and fires the first-frame callback. Returns 0 when the root was
     * created; otherwise the start has failed. */
    void* host;
    int (*set_root)(void* host, void* component);
    /* The module's start failed: the engine ends its loop with code 1 and
     * never shows the view. */
    void (*fail)(void* host, const char* message);
    /* Ends the process with the code (the host's loop, or the engine's). */
    void (*request_exit)(void* host, int code);
    /* Sets the module's last step before the process ends: the engine calls
     * it once, before it ends, when its own loop has returned or when a host
     * with a loop of its own says its window goes (ZvEngineFinishBeforeExit).
     * It may run the event loop a bounded while (pending writes). */
    void (*set_before_exit)(void* host, void (*hook)(void* data), void* data);
    /* The root comes soon: the engine starts what the view's window needs
     * (the graphics driver, which takes a while) beside the module's own
     * work, on a thread of its own where it can, else by making the window
     * now. The root completes before it is placed in the window. */
    void (*prepare_window)(void* host);
} ZvModuleContext;

/* The module's one exported entry. Non-zero means the start failed. */
#define ZV_MODULE_ENTRY_NAME "zv_module_main"
#if defined(_WIN32)
#define ZV_MODULE_EXPORT __declspec(dllexport)
#else
#define ZV_MODULE_EXPORT __attribute__((visibility("default")))
#endif
typedef int (*ZvModuleEntry)(const ZvModuleContext* context);

#ifdef __cplusplus
}
#endif

#endif
