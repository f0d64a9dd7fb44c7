// A stand-in application module; the first entry argument picks its behaviour.
#include "zelvora/app_module.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTimer>
#include <QUrl>

#include <string>
#include <vector>

namespace {

// Kept for the timers below, whose captureless lambdas run after the entry has returned; the
// context has to outlive that call. Each call of the entry replaces it.
const ZvModuleContext* s_context = nullptr;

// Builds a component from text under a made-up URL, so no file is read. Errors are not looked at
// here: a broken component goes to set_root as it is, which is what "bad-qml" needs.
QQmlComponent* component(const char* qml) {
    auto* c = new QQmlComponent(static_cast<QQmlEngine*>(s_context->qml_engine));
    c->setData(QByteArray(qml), QUrl(QStringLiteral("test:/Root.qml")));
    return c;
}

// The engine tests read these properties by name. The handler notes whether the item had a window,
// and its size, at the moment it completed.
const char* kItem = "import QtQuick\nItem { objectName: \"testRoot\"; property bool done: false;"
                    " property bool windowAtCompletion: true; property size sizeAtCompletion;"
                    " Component.onCompleted: { done = true; windowAtCompletion = Window.window !== null;"
                    " sizeAtCompletion = Qt.size(width, height) } }";

} // namespace

// Returns 0 for a good start and anything else for a failure. A mode with no branch of its own,
// such as "ok", hands over the plain item at the end.
extern "C" __attribute__((visibility("default"))) int zv_module_main(const ZvModuleContext* context) {
    s_context = context;
    const std::string mode = context->argument_count > 0 ? context->arguments[0] : "ok";

    // A probe service registered by the test sees what the module saw.
    auto* probe = static_cast<std::vector<std::string>*>(context->lookup_service(context->registry, "probe"));
    // Null unless the test registered a probe; the module then starts without recording.
    if (probe != nullptr) {
        probe->push_back("assets=" + std::string(context->assets_path));
        for (int i = 0; i < context->argument_count; ++i)
            probe->push_back("arg=" + std::string(context->arguments[i]));
    }
    // The module's last step tells the probe when it runs.
    if (mode == "last-step" && probe != nullptr)
        context->set_before_exit(
            context->host,
            [](void* data) { static_cast<std::vector<std::string>*>(data)->push_back("last"); }, probe);

    if (mode == "fail-entry")
        return 3;
    if (mode == "fail-later") {
        // Fires once the entry has already returned 0, so the failure reaches a running loop.
        QTimer::singleShot(20, [] { s_context->fail(s_context->host, "loader failed"); });
        return 0;
    }
    if (mode == "bad-qml")
        return context->set_root(context->host, component("import QtQuick\nItem { nonsense: 1 }"));
    if (mode == "not-item")
        return context->set_root(context->host, component("import QtQml\nQtObject {}"));
    // Says the root is near, then whether a window existed before and after.
    if (mode == "prepare-window" && probe != nullptr) {
        // Given as text to fit the probe's list of strings.
        const auto windows = [] { return std::to_string(QGuiApplication::allWindows().size()); };
        probe->push_back(windows());
        context->prepare_window(context->host);
        probe->push_back(windows());
        QTimer::singleShot(20, [] { s_context->set_root(s_context->host, component(kItem)); });
        return 0;
    }
    if (mode == "later") {
        QTimer::singleShot(20, [] { s_context->set_root(s_context->host, component(kItem)); });
        return 0;
    }
    return context->set_root(context->host, component(kItem));
}
