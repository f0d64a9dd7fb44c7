#include "graphics_warm_up.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QSGRendererInterface>

#if defined(__linux__)
#include <QtGui/qguiapplication_platform.h>

#include <dlfcn.h>
#include <pthread.h>
#endif

namespace zv::engine {

#if defined(__linux__)
namespace {

// Looked up at run time: the engine links neither Xlib nor GLX, and a
// system without GLX simply gets no warm-up.
void initialiseGlx(void* display) {
    void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    void* glx = dlopen("libGLX.so.0", RTLD_NOW | RTLD_LOCAL);
    if (xlib == nullptr || glx == nullptr)
        return;
    using DefaultScreen = int (*)(void*);
    using Free = int (*)(void*);
    using GetConfigs = void* (*)(void*, int, int*);
    auto defaultScreen = reinterpret_cast<DefaultScreen>(dlsym(xlib, "XDefaultScreen"));
    auto xFree = reinterpret_cast<Free>(dlsym(xlib, "XFree"));
    auto getConfigs = reinterpret_cast<GetConfigs>(dlsym(glx, "glXGetFBConfigs"));
    if (defaultScreen == nullptr || xFree == nullptr || getConfigs == nullptr)
        return;
    // The first GLX call for a display loads the vendor library and the
    // driver and sets the display up; Qt's own calls then find it done.
    int count = 0;
    if (void* configs = getConfigs(display, defaultScreen(display), &count))
        xFree(configs);
    // Both libraries stay: Qt's GLX integration uses the same ones.
}

} // namespace

std::unique_ptr<GraphicsWarmUp> GraphicsWarmUp::start() {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    // The software scene graph is a back-end of its own; graphicsApi() then
    // still names the default one.
    const QString backend = QQuickWindow::sceneGraphBackend();
    if (!backend.isEmpty() && backend != QLatin1String("rhi"))
        return nullptr;
    if (QQuickWindow::graphicsApi() != QSGRendererInterface::OpenGL)
        return nullptr;
    // Qt's EGL integration would never use what GLX set up.
    const QByteArray integration = qgetenv("QT_XCB_GL_INTEGRATION");
    if (!integration.isEmpty() && integration != "xcb_glx")
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    void* display = x11 != nullptr ? x11->display() : nullptr;
    if (display == nullptr)
        return nullptr;
    std::unique_ptr<GraphicsWarmUp> warmUp(new GraphicsWarmUp);
    // Xlib is thread-safe here (libX11 1.8 initialises its threads itself),
    // and Mesa guards its per-display set-up: Qt's threaded render loop uses
    // the display from another thread in the same way.
    warmUp->m_worker = std::thread([display] {
        pthread_setname_np(pthread_self(), "zv-gl-warm-up");
        initialiseGlx(display);
    });
    return warmUp;
}

#else

std::unique_ptr<GraphicsWarmUp> GraphicsWarmUp::start() {
    return nullptr;
}

#endif

GraphicsWarmUp::~GraphicsWarmUp() {
    if (m_worker.joinable())
        m_worker.join();
}

} // namespace zv::engine
