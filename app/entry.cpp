// The application module's entry: the engine loads app.so and calls it once.
#include "zelvora/app_module.h"

#include <QByteArray>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QUrl>

namespace zv {
namespace {

// Until the start-up sequence lands, the module shows a minimal root screen.
int runMain(const ZvModuleContext& context) {
    auto* qml = static_cast<QQmlEngine*>(context.qml_engine);
    auto* component = new QQmlComponent(qml);
    component->setData(QByteArrayLiteral(R"(import QtQuick
Rectangle {
    color: "#1a1b2e"
    Text {
        anchors.centerIn: parent
        text: "Zelvora"
        textFormat: Text.PlainText
        color: "white"
        font.pixelSize: 48
    }
})"),
                       QUrl(QStringLiteral("zelvora:/MinimalRoot.qml")));
    return context.set_root(context.host, component);
}

} // namespace
} // namespace zv

extern "C" __attribute__((visibility("default"))) int zv_module_main(const ZvModuleContext* context) {
    if (context == nullptr || context->struct_size < sizeof(ZvModuleContext))
        return 1;
    return zv::runMain(*context);
}
