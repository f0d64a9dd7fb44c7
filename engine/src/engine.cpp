#include "zelvora/engine.h"
#include "zelvora/app_module.h"
#include "zelvora/engine_qt.h"

#include "graphics_warm_up.h"

#if defined(_WIN32)
#include "child_embedding_win.h"
#include "monitor_dpi.h"

#include <QAbstractEventDispatcher>

#include <windows.h>
#endif

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QLibrary>
#include <QPoint>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QSize>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct ZvEngineProject_ {
    std::string assetsPath;
    std::string icuDataPath;
    std::string appModulePath;
    std::vector<std::string> arguments;
};

struct ZvPluginRegistrar_ {
    ZvEngine_* engine = nullptr;
    std::string name;
};

struct ZvView_ {
    ZvEngine_* engine = nullptr;
};

namespace {

// Qt keeps argc/argv by reference for the application's lifetime. Only the
// program name goes in: the entry arguments are outside input and must not
// reach Qt's own option parsing (-platformpluginpath and the like).
int s_argc = 1;
char s_programName[] = "zelvora";
char* s_argv[] = {s_programName, nullptr};

void ensureApplication() {
    if (QCoreApplication::instance() == nullptr) {
        auto* app = new QGuiApplication(s_argc, s_argv);
        app->setQuitOnLastWindowClosed(false);
    }
}

void logLine(const std::string& text) {
    std::fprintf(stderr, "zv_engine: %s\n", text.c_str());
    std::fflush(stderr);
}

struct Service {
    void* object = nullptr;
    ZvServiceDestroy destroy = nullptr;
};

#if !defined(_WIN32)
// The window manager's close ends the program: Qt's loop returns and the
// module writes what is pending. The window is not closed on the way: Qt
// would hide it inside the close, and hiding waits for the render thread,
// which the software GL driver can keep in its frame end for good.
class CloseEndsProgram : public QObject {
public:
    explicit CloseEndsProgram(std::function<void()> end) : m_end(std::move(end)) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Close)
            return QObject::eventFilter(watched, event);
        event->ignore();
        m_end();
        return true;
    }

private:
    std::function<void()> m_end;
};
#endif

} // namespace

struct ZvEngine_ {
    ZvEngineProject_ project;
    std::unique_ptr<QQmlEngine> qml;
    std::unique_ptr<QQuickWindow> window; // made by ensureWindow
#if defined(_WIN32)
    std::unique_ptr<zv::engine::ChildEmbedding> embedding; // the view inside the host's window
#endif
    std::unique_ptr<zv::engine::GraphicsWarmUp> graphicsWarmUp; // until the window is made
    QSize windowSize;
    std::optional<QString> windowTitle;
    std::optional<QPoint> windowPosition;
    ZvView_ view;
    QLibrary module;
    ZvModuleEntry entry = nullptr;
    ZvModuleContext context{};
    std::vector<const char*> argumentPointers;
    std::map<std::string, std::unique_ptr<ZvPluginRegistrar_>> registrars;
    std::map<std::string, Service> services;
    std::vector<std::string> registrationOrder;
    std::unique_ptr<QQmlComponent> rootComponent;
    QPointer<QQuickItem> root;
    ZvFrameCallback frameCallback = nullptr;
    void* frameUserData = nullptr;
    ZvExitCallback exitCallback = nullptr;
    void* exitUserData = nullptr;
    void (*beforeExit)(void*) = nullptr;
    void* beforeExitData = nullptr;
    bool rootReady = false;
    bool failed = false;
    bool shown = false;
    bool running = false;
    std::unique_ptr<QObject> guard; // owns the queued calls and connections
#if !defined(_WIN32)
    std::unique_ptr<QObject> closeFilter;
#endif

    ~ZvEngine_() {
        graphicsWarmUp.reset();
        guard.reset();
        delete root.data();
        rootComponent.reset();
        // Services go before the QML engine they may refer to, newest first.
        for (auto it = registrationOrder.rbegin(); it != registrationOrder.rend(); ++it) {
            auto found = services.find(*it);
            if (found != services.end() && found->second.destroy != nullptr)
                found->second.destroy(found->second.object);
        }
        services.clear();
        window.reset();
#if defined(_WIN32)
        embedding.reset();
#endif
        qml.reset();
        // The module stays loaded: objects and types it registered may outlive us.
    }

    // Making the window starts the graphics driver on this thread (tens of
    // milliseconds). The module says when its root is near: where the driver
    // can start on a thread of its own it does so then, and the window is
    // made once the root is complete; elsewhere the window is made at once,
    // beside what the module still does. Whoever needs the window earlier
    // makes it then.
    void prepareWindow() {
        if (window || graphicsWarmUp)
            return;
        graphicsWarmUp = zv::engine::GraphicsWarmUp::start();
        if (!graphicsWarmUp)
            ensureWindow();
    }

    QQuickWindow* ensureWindow() {
        if (window)
            return window.get();
        // The driver's set-up is done or nearly: waiting beats doing it twice.
        graphicsWarmUp.reset();
        window = std::make_unique<QQuickWindow>();
#if defined(_WIN32)
        embedding = std::make_unique<zv::engine::ChildEmbedding>(*window);
#endif
        window->resize(windowSize);
        if (windowTitle)
            window->setTitle(*windowTitle);
        if (windowPosition)
            window->setPosition(*windowPosition);
#if !defined(_WIN32)
        // The view is the top-level window here: closing it ends the process.
        // (On Windows it is the host's child, shown before its first frame;
        // the host's window says when the user sees it and when it goes.)
        QObject::connect(window.get(), &QWindow::visibleChanged, guard.get(), [this](bool visible) {
            if (visible)
                shown = true;
            else if (shown)
                requestExit(0);
        });
        closeFilter = std::make_unique<CloseEndsProgram>([this] { requestExit(0); });
        window->installEventFilter(closeFilter.get());
#endif
        return window.get();
    }

    void fail(const std::string& message) {
        if (shown) {
            logLine("the application failed after its first frame: " + message);
            return;
        }
        logLine("the application could not start: " + message);
        failed = true;
        requestExit(1);
    }

    // The module's last step, once: after Qt's loop, or when the Win32 host's
    // window goes (that host never runs Qt's loop, so no aboutToQuit comes).
    void finishBeforeExit() {
        void (*hook)(void*) = std::exchange(beforeExit, nullptr);
        if (hook != nullptr)
            hook(beforeExitData);
    }

    // The Win32 host runs its own message loop, never Qt's: only it can end it.
    void requestExit(int code) {
        if (exitCallback != nullptr)
            exitCallback(exitUserData, code);
        else if (running)
            QCoreApplication::exit(code);
        else
            pendingExit = code;
    }
    std::optional<int> pendingExit;

    void fireFrameCallbackLater() {
        if (!rootReady || frameCallback == nullptr)
            return;
        QMetaObject::invokeMethod(
            guard.get(),
            [this] {
                ZvFrameCallback callback = frameCallback;
                void* data = frameUserData;
                frameCallback = nullptr;
                frameUserData = nullptr;
                if (callback != nullptr && !failed) {
#if defined(_WIN32)
                    shown = true; // the host shows its window now
#endif
                    callback(data);
                }
            },
            Qt::QueuedConnection);
    }

    int setRoot(QQmlComponent* component) {
        rootComponent.reset(component);
        if (component == nullptr) {
            fail("no root component");
            return 1;
        }
        if (component->isLoading()) {
            // Imports may still be compiling: create the root once they are.
            QObject::connect(component, &QQmlComponent::statusChanged, guard.get(),
                             [this, component](QQmlComponent::Status status) {
                                 if (status != QQmlComponent::Loading)
                                     createRoot(component);
                             });
            return 0;
        }
        return createRoot(component);
    }

    int createRoot(QQmlComponent* component) {
        if (component->isError()) {
            fail(component->errorString().toStdString());
            return 1;
        }
        QObject* object = component->beginCreate(qml->rootContext());
        auto* item = qobject_cast<QQuickItem*>(object);
        if (item == nullptr) {
            if (object != nullptr)
                component->completeCreate();
            delete object;
            fail(component->isError() ? component->errorString().toStdString()
                                      : std::string("the root object is not an Item"));
            return 1;
        }
        // The root completes before it has a window, at the window's size:
        // the window (and its graphics driver) need not be there for it.
        item->setSize(window ? window->size() : windowSize);
        component->completeCreate();
        if (component->isError()) {
            delete item;
            fail(component->errorString().toStdString());
            return 1;
        }
        ensureWindow();
        item->setParentItem(window->contentItem());
        item->setSize(window->size());
        root = item;
        QObject::connect(window.get(), &QWindow::widthChanged, guard.get(), [this](int w) {
            if (root)
                root->setWidth(w);
        });
        QObject::connect(window.get(), &QWindow::heightChanged, guard.get(), [this](int h) {
            if (root)
                root->setHeight(h);
        });
        rootReady = true;
        fireFrameCallbackLater();
        return 0;
    }

    void callEntry() {
        int result = 1;
        try {
            result = entry(&context);
        } catch (...) {
            result = 1;
        }
        if (result != 0)
            fail("the module's entry returned " + std::to_string(result));
    }
};

struct ZvViewController_ {
    std::unique_ptr<ZvEngine_> engine;
};

namespace {

void* lookupService(void* registry, const char* name) {
    return ZvEngineLookupService(static_cast<ZvEngine_*>(registry), name);
}

int setRootThunk(void* host, void* component) {
    return static_cast<ZvEngine_*>(host)->setRoot(static_cast<QQmlComponent*>(component));
}

void failThunk(void* host, const char* message) {
    static_cast<ZvEngine_*>(host)->fail(message != nullptr ? message : "");
}

void requestExitThunk(void* host, int code) {
    static_cast<ZvEngine_*>(host)->requestExit(code);
}

void prepareWindowThunk(void* host) {
    static_cast<ZvEngine_*>(host)->prepareWindow();
}

void setBeforeExitThunk(void* host, void (*hook)(void*), void* data) {
    auto* engine = static_cast<ZvEngine_*>(host);
    engine->beforeExit = hook;
    engine->beforeExitData = data;
}

std::unique_ptr<ZvEngine_> createEngine(int width, int height, const ZvEngineProject_& project) {
    ensureApplication();
    auto engine = std::make_unique<ZvEngine_>();
    engine->project = project;

    // The module is loaded by absolute path only: a relative one would be
    // looked up in the working directory or the loader's search path.
    const QString modulePath = QString::fromStdString(project.appModulePath);
    if (modulePath.isEmpty() || QFileInfo(modulePath).isRelative()) {
        logLine("the application module path must be absolute: " + project.appModulePath);
        return nullptr;
    }
    // QLibrary would try other file names (libapp.so, ...) for a missing file.
    if (!QFileInfo(modulePath).isFile()) {
        logLine("the application module is missing: " + project.appModulePath);
        return nullptr;
    }
    engine->module.setFileName(modulePath);
    if (!engine->module.load()) {
        logLine("cannot load the application module: " + engine->module.errorString().toStdString());
        return nullptr;
    }
    engine->entry = reinterpret_cast<ZvModuleEntry>(engine->module.resolve(ZV_MODULE_ENTRY_NAME));
    if (engine->entry == nullptr) {
        logLine("the application module has no entry " + std::string(ZV_MODULE_ENTRY_NAME));
        return nullptr;
    }

    engine->guard = std::make_unique<QObject>();
    engine->qml = std::make_unique<QQmlEngine>();
#if defined(_WIN32)
    // The Win32 host measures its client area in device pixels; Qt lays out
    // in device-independent ones and scales by the screen itself.
    const double scale = zv::engine::primaryScale();
    engine->windowSize = QSize(qRound(width / scale), qRound(height / scale));
#else
    engine->windowSize = QSize(width, height);
#endif
    engine->view.engine = engine.get();

    for (const auto& argument : engine->project.arguments)
        engine->argumentPointers.push_back(argument.c_str());
    auto& context = engine->context;
    context.struct_size = sizeof(ZvModuleContext);
    context.qml_engine = engine->qml.get();
    context.registry = engine.get();
    context.lookup_service = &lookupService;
    context.assets_path = engine->project.assetsPath.c_str();
    context.argument_count = static_cast<int>(engine->argumentPointers.size());
    context.arguments = engine->argumentPointers.empty() ? nullptr : engine->argumentPointers.data();
    context.host = engine.get();
    context.set_root = &setRootThunk;
    context.fail = &failThunk;
    context.request_exit = &requestExitThunk;
    context.set_before_exit = &setBeforeExitThunk;

    context.prepare_window = &prepareWindowThunk;

    ZvEngine_* raw = engine.get();
    // The entry runs on the first turn of the loop, once the host has
    // registered the plug-ins the module looks up.
    QMetaObject::invokeMethod(
        engine->guard.get(), [raw] { raw->callEntry(); }, Qt::QueuedConnection);
    return engine;
}

} // namespace

extern "C" {

ZvEngineProjectRef ZvEngineProjectCreate(const char* assets_path, const char* icu_data_path,
                                         const char* app_module_path) {
    auto* project = new ZvEngineProject_;
    project->assetsPath = assets_path != nullptr ? assets_path : "";
    project->icuDataPath = icu_data_path != nullptr ? icu_data_path : "";
    project->appModulePath = app_module_path != nullptr ? app_module_path : "";
    return project;
}

void ZvEngineProjectSetEntryArguments(ZvEngineProjectRef project, int count, const char* const* arguments) {
    if (project == nullptr)
        return;
    project->arguments.clear();
    for (int i = 0; i < count && arguments != nullptr; ++i)
        project->arguments.emplace_back(arguments[i] != nullptr ? arguments[i] : "");
}

ZvEngineProjectRef ZvEngineProjectCopy(ZvEngineProjectRef project) {
    return project != nullptr ? new ZvEngineProject_(*project) : nullptr;
}

void ZvEngineProjectDestroy(ZvEngineProjectRef project) {
    delete project;
}

ZvViewControllerRef ZvViewControllerCreate(int width, int height, ZvEngineProjectRef project) {
    if (project == nullptr)
        return nullptr;
    auto* controller = new ZvViewController_;
    controller->engine = createEngine(width, height, *project);
    return controller;
}

void ZvViewControllerDestroy(ZvViewControllerRef controller) {
    delete controller;
}

ZvEngineRef ZvViewControllerGetEngine(ZvViewControllerRef controller) {
    return controller != nullptr ? controller->engine.get() : nullptr;
}

ZvViewRef ZvViewControllerGetView(ZvViewControllerRef controller) {
    return controller != nullptr && controller->engine ? &controller->engine->view : nullptr;
}

void ZvViewControllerForceRedraw(ZvViewControllerRef controller) {
    // Nothing to redraw before the window exists: its first frame comes anyway.
    if (controller != nullptr && controller->engine && controller->engine->window)
        controller->engine->window->update();
}

bool ZvViewControllerHandleTopLevelWindowProc(ZvViewControllerRef controller, void* window,
                                              unsigned int message, uintptr_t wparam, intptr_t lparam,
                                              intptr_t*) {
#if defined(_WIN32)
    if (controller != nullptr && controller->engine && controller->engine->embedding)
        controller->engine->embedding->hostMessage(window, message);
    // Settings broadcasts reach top-level windows only, and the only one is
    // the host's: the application's native event filters see them as they
    // would on a window of Qt's own.
    if (message == WM_SETTINGCHANGE) {
        if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) {
            MSG msg{static_cast<HWND>(window),   message, static_cast<WPARAM>(wparam),
                    static_cast<LPARAM>(lparam), 0,       {}};
            qintptr ignored = 0;
            dispatcher->filterNativeEvent(QByteArrayLiteral("windows_generic_MSG"), &msg, &ignored);
        }
    }
#else
    Q_UNUSED(controller);
    Q_UNUSED(window);
    Q_UNUSED(message);
#endif
    // Qt's own window procedure serves the view; the host handles its messages itself.
    return false;
}

void ZvEngineReloadSystemFonts(ZvEngineRef engine) {
    if (engine == nullptr)
        return;
    // Re-setting the application font makes every item re-resolve and re-shape its text.
    QGuiApplication::setFont(QFont(QGuiApplication::font()));
}

void ZvEngineSetNextFrameCallback(ZvEngineRef engine, ZvFrameCallback callback, void* user_data) {
    if (engine == nullptr)
        return;
    engine->frameCallback = callback;
    engine->frameUserData = user_data;
    engine->fireFrameCallbackLater();
}

ZvPluginRegistrarRef ZvEngineGetRegistrarForPlugin(ZvEngineRef engine, const char* plugin_name) {
    if (engine == nullptr || plugin_name == nullptr)
        return nullptr;
    auto& slot = engine->registrars[plugin_name];
    if (!slot) {
        slot = std::make_unique<ZvPluginRegistrar_>();
        slot->engine = engine;
        slot->name = plugin_name;
    }
    return slot.get();
}

void* ZvViewGetNativeWindow(ZvViewRef view) {
    if (view == nullptr)
        return nullptr;
    QQuickWindow* window = view->engine->ensureWindow();
#if defined(_WIN32)
    Q_UNUSED(window);
    return view->engine->embedding->nativeWindow();
#else
    return reinterpret_cast<void*>(window->winId());
#endif
}

void ZvViewSetTitle(ZvViewRef view, const char* title) {
    if (view == nullptr)
        return;
    view->engine->windowTitle = QString::fromUtf8(title != nullptr ? title : "");
    if (view->engine->window)
        view->engine->window->setTitle(*view->engine->windowTitle);
}

void ZvViewSetPosition(ZvViewRef view, int x, int y) {
    if (view == nullptr)
        return;
    view->engine->windowPosition = QPoint(x, y);
    if (view->engine->window)
        view->engine->window->setPosition(x, y);
}

void ZvViewShow(ZvViewRef view) {
    if (view != nullptr && !view->engine->failed)
        view->engine->ensureWindow()->show();
}

int ZvEngineRun(ZvEngineRef engine) {
    if (engine == nullptr)
        return 1;
    if (engine->failed)
        return 1;
    if (engine->pendingExit)
        return *engine->pendingExit;
    engine->running = true;
    const int code = QCoreApplication::exec();
    engine->running = false;
    engine->finishBeforeExit();
    return engine->failed ? 1 : code;
}

void ZvEngineSetExitHandler(ZvEngineRef engine, ZvExitCallback callback, void* user_data) {
    if (engine == nullptr)
        return;
    engine->exitCallback = callback;
    engine->exitUserData = user_data;
}

void ZvEngineRequestExit(ZvEngineRef engine, int code) {
    if (engine != nullptr)
        engine->requestExit(code);
}

void ZvEngineFinishBeforeExit(ZvEngineRef engine) {
    if (engine != nullptr)
        engine->finishBeforeExit();
}

#if defined(_WIN32)
unsigned int ZvGetDpiForMonitor(void* monitor) {
    return zv::engine::windowsMonitorDpi(monitor);
}
#else
unsigned int ZvGetDpiForMonitor(void*) {
    if (QCoreApplication::instance() == nullptr || QGuiApplication::primaryScreen() == nullptr)
        return 96;
    QScreen* screen = QGuiApplication::primaryScreen();
    return static_cast<unsigned int>(screen->logicalDotsPerInch() * screen->devicePixelRatio());
}
#endif

void ZvResyncOutputStreams(void) {
    std::fflush(stdout);
    std::fflush(stderr);
    std::ios::sync_with_stdio(true);
    std::cout.clear();
    std::cerr.clear();
}

void ZvPluginRegistrarSetService(ZvPluginRegistrarRef registrar, void* service, ZvServiceDestroy destroy) {
    if (registrar == nullptr)
        return;
    ZvEngine_* engine = registrar->engine;
    auto found = engine->services.find(registrar->name);
    if (found != engine->services.end()) {
        if (found->second.destroy != nullptr && found->second.object != service)
            found->second.destroy(found->second.object);
        std::erase(engine->registrationOrder, registrar->name);
    }
    engine->services[registrar->name] = Service{service, destroy};
    engine->registrationOrder.push_back(registrar->name);
}

const char* ZvPluginRegistrarGetName(ZvPluginRegistrarRef registrar) {
    return registrar != nullptr ? registrar->name.c_str() : "";
}

ZvEngineRef ZvPluginRegistrarGetEngine(ZvPluginRegistrarRef registrar) {
    return registrar != nullptr ? registrar->engine : nullptr;
}

int ZvEngineGetEntryArgumentCount(ZvEngineRef engine) {
    return engine != nullptr ? static_cast<int>(engine->project.arguments.size()) : 0;
}

const char* ZvEngineGetEntryArgument(ZvEngineRef engine, int index) {
    if (engine == nullptr || index < 0 || index >= static_cast<int>(engine->project.arguments.size()))
        return nullptr;
    return engine->project.arguments[static_cast<size_t>(index)].c_str();
}

void* ZvEngineLookupService(ZvEngineRef engine, const char* plugin_name) {
    if (engine == nullptr || plugin_name == nullptr)
        return nullptr;
    auto found = engine->services.find(plugin_name);
    return found != engine->services.end() ? found->second.object : nullptr;
}

} // extern "C"

namespace zv::engine {

QQmlEngine* qmlEngine(ZvEngineRef engine) {
    return engine != nullptr ? engine->qml.get() : nullptr;
}

QQuickWindow* window(ZvEngineRef engine) {
    return engine != nullptr ? engine->ensureWindow() : nullptr;
}

} // namespace zv::engine
