// The application module's entry: the engine loads app.so and calls it once.
#include "zelvora/app_module.h"

#include "core/theme/theme.h"
#include "platform/base/application_exit.h"
#include "platform/base/error.h"
#include "platform/desktop/service_registry.h"
#include "platform/html/page_reader.h"
#include "platform/prefs/settings_preferences_store.h"
#include "platform/securestore/secure_store.h"
#include "platform/tls/tls_trust.h"
#include "shell/frame/app_root.h"
#include "shell/frame/qml_modules.h"
#include "shell/frame/startup.h"
#include "shell/frame/startup_error.h"
#include "storage/secure_box.h"
#include "storage/zlv_core_binding.h"
#include "zelvora/build_config.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTimer>
#include <QUrl>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <utility>

namespace zv {
namespace {

QCoro::Task<std::unique_ptr<PreferencesStore>> openDefaultPreferences() {
    std::unique_ptr<PreferencesStore> store =
        co_await SettingsPreferencesStore::open(SettingsPreferencesStore::defaultFilePath());
    co_return store;
}

// Ends the engine's loop with a failure once the error window is closed.
struct FailHost {
    const ZvModuleContext* context;
    QByteArray message;
    void operator()() const { context->fail(context->host, message.constData()); }
};

StartupPlatform platformOf(const ZvModuleContext& context) {
    static const EngineServiceRegistry* registry = new EngineServiceRegistry(context);
    StartupPlatform platform;
    platform.assetsDir = QString::fromUtf8(context.assets_path != nullptr ? context.assets_path : "");
    platform.openPreferences = &openDefaultPreferences;
    platform.secureStore = lookupService<SecureStore>(*registry, kSecureStoragePlugin);
    platform.core = &ZlvCore::instance();
    platform.backend.url = QUrl(QString::fromUtf8(build::backendUrl));
    platform.backend.publishableKey = QString::fromUtf8(build::backendPublishableKey);
    platform.loginEmailDomain = QString::fromUtf8(build::loginEmailDomain);
    platform.holdTrustForServices = true; // started after the first frame below
    return platform;
}

// Everything lives until the process ends; written once preferences are
// flushed when the loop ends.
struct Running {
    std::unique_ptr<AppObjects> objects;
    std::unique_ptr<AppRoot> root;
};

QCoro::Task<void> flushRecords(QPointer<SecureBox> box, PreferencesStore* store, std::shared_ptr<bool> done) {
    // Sealed writes still queued behind one another reach the store first.
    if (box)
        co_await box->settle();
    co_await store->flush();
    *done = true;
}

// The process is about to end (Qt's loop has returned, or the Win32 host's
// window is going): wait here, a bounded while, for the writer thread. The
// flag is shared with the coroutine, which may finish after we gave up.
void flushAtQuit(void* data) {
    auto* objects = static_cast<AppObjects*>(data);
    if (objects == nullptr || objects->preferences == nullptr)
        return;
    auto done = std::make_shared<bool>(false);
    QPointer<SecureBox> box = objects->box.get();
    auto* task = new QCoro::Task<void>(flushRecords(box, objects->preferences.get(), done));
    QTimer wake; // processEvents(WaitForMoreEvents) returns at least this often
    wake.start(10);
    const QDeadlineTimer deadline(5000);
    while (!*done && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (*done)
        delete task; // else it stays for the rest of the process, finished or not
}

// Runs `then` once the first frame is out, or after a while for a window
// that never draws, or at once without a window; not at all when the window
// goes first.
void afterFirstFrame(std::function<void()> then) {
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (auto* quick = qobject_cast<QQuickWindow*>(window)) {
            auto once = std::make_shared<std::function<void()>>(std::move(then));
            auto run = [once] {
                if (*once)
                    std::exchange(*once, nullptr)();
            };
            QObject::connect(quick, &QQuickWindow::frameSwapped, quick, run, Qt::SingleShotConnection);
            QTimer::singleShot(3000, quick, run);
            return;
        }
    }
    then();
}

// The certificate list is read once the first frame is out, so it does not
// share the machine with it (a request of start-up's own that needed it sooner
// started it itself); the first screen's precompiled component has done its
// work by then.
void finishAfterFirstFrame() {
    afterFirstFrame([] { tls_trust::start(); });
}

// Plain function: lambdas made inside a coroutine body are not safe here.
void keepRunning(std::unique_ptr<AppObjects> objects, const ZvModuleContext* context) {
    auto* qml = static_cast<QQmlEngine*>(context->qml_engine);
    auto* running = new Running; // kept for the whole process on purpose
    running->objects = std::move(objects);
    running->root =
        std::make_unique<AppRoot>(running->objects->services(), running->objects->appearance.get());
    running->root->build(qml);
    // Through the engine, not aboutToQuit: the Windows host never runs Qt's
    // loop, so that signal never comes there.
    context->set_before_exit(context->host, &flushAtQuit, running->objects.get());
    // Both hosts end their engine on the way out.
    QObject::connect(qml, &QObject::destroyed, [] { tls_trust::finishBeforeExit(); });
}

QCoro::Task<void> startApplication(const ZvModuleContext* context) {
    auto* qml = static_cast<QQmlEngine*>(context->qml_engine);
    QString failure;
    try {
        // Our QML modules live in the module's resources.
        qml->addImportPath(QStringLiteral("qrc:/"));
        Theme::useMaterialStyle();
        installTurkishLocale();
        // Outside pages are parsed in a process of their own, ended at its budget.
        html::usePageReader(html::pageReaderBesideProgram());
        // The QML plug-ins start first, on the loader thread, beside the
        // first half of start-up's order (the stores, mostly waiting on the
        // keyring); the loader thread waits for this one at each plug-in, so
        // the loaders come after them. Then the interface compiles there and
        // the engine starts the window's graphics driver while the loaders
        // run here.
        const StartupPlatform platform = platformOf(*context);
        std::unique_ptr<QQmlComponent> imports = beginImportsComponent(qml);
        QCoro::Task<std::unique_ptr<AppObjects>> opening = openApplication(platform);
        co_await finishImportsComponent(std::move(imports));
        std::unique_ptr<QQmlComponent> pending = beginApplicationComponent(qml);
        context->prepare_window(context->host);
        std::unique_ptr<AppObjects> objects = co_await std::move(opening);
        co_await loadApplication(objects.get(), platform);
        keepRunning(std::move(objects), context);
        std::unique_ptr<QQmlComponent> component = co_await finishApplicationComponent(std::move(pending));
        context->set_root(context->host, component.release());
        finishAfterFirstFrame();
        co_return;
    } catch (const std::exception& e) {
        failure = errorText(e);
    } catch (...) {
        failure = QStringLiteral("Bilinmeyen hata");
    }
    showStartupError(qml, failure,
                     FailHost{context, (kStartupFailedTitle + QStringLiteral(": ") + failure).toUtf8()});
}

} // namespace
} // namespace zv

extern "C" ZV_MODULE_EXPORT int zv_module_main(const ZvModuleContext* context) {
    if (context == nullptr || context->struct_size < sizeof(ZvModuleContext))
        return 1;
    // The host's loop, not necessarily Qt's, is the one to end.
    if (context->request_exit != nullptr)
        zv::setApplicationExit([context](int code) { context->request_exit(context->host, code); });
    zv::startApplication(context);
    return 0;
}
