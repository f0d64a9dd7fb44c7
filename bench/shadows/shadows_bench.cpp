// Frame time of a window of N cards, each with a blurred shadow (blur 24,
// corner radius 20, as the hover cards'), by the kind of shadow:
//   0: none (the floor), 1: Qt5Compat's RectangularGlow, 2: our own shader.
// Each iteration renders one whole frame and reads it back.
//
//   build/bin/bench_shadows                                   (software scene graph, offscreen)
//   ZV_BENCH_RHI=1 xvfb-run -a -s "-screen 0 1920x1080x24" \
//       env QT_QPA_PLATFORM=xcb build/bin/bench_shadows       (the platform's graphics API)
#include <QGuiApplication>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

QByteArray scene(int kind, int count) {
    static const char* const shadows[] = {
        "",
        R"(RectangularGlow {
               x: 0; y: 8; width: parent.width; height: parent.height
               glowRadius: 24; spread: 0; cornerRadius: 44; color: "black"; opacity: 0.1
           })",
        R"(ShaderEffect {
               x: -24; y: 8 - 24; width: parent.width + 48; height: parent.height + 48
               property color color: "black"
               property size size: Qt.size(width, height)
               property real radius: 20
               property real blur: 24
               opacity: 0.1
               fragmentShader: "qrc:/bench/shadow.frag.qsb"
           })",
    };
    return QByteArray(R"(import QtQuick
import Qt5Compat.GraphicalEffects
Rectangle {
    color: "#f4f4f8"
    Flow {
        anchors.fill: parent
        anchors.margins: 32
        spacing: 32
        Repeater {
            model: )") +
           QByteArray::number(count) + R"(
            Item {
                width: 220; height: 96
                )" +
           shadows[kind] + R"(
                Rectangle { anchors.fill: parent; radius: 20; color: "white" }
            }
        }
    }
})";
}

void BM_Shadows(benchmark::State& state) {
    const int kind = int(state.range(0));
    const int count = int(state.range(1));
#if !defined(ZV_BENCH_OWN_SHADER)
    if (kind == 2) {
        state.SkipWithError("built without Qt's shader baker");
        return;
    }
#endif
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(scene(kind, count), QUrl(QStringLiteral("qrc:/bench/scene.qml")));
    std::unique_ptr<QObject> object(component.create());
    auto* item = qobject_cast<QQuickItem*>(object.get());
    if (item == nullptr) {
        state.SkipWithError(component.errorString().toUtf8().constData());
        return;
    }
    QQuickWindow window;
    window.resize(1280, 720);
    item->setParentItem(window.contentItem());
    item->setSize(QSizeF(1280, 720));
    const QImage first = window.grabWindow(); // pipelines and textures made once, outside the timing
    if (qEnvironmentVariableIsSet("ZV_BENCH_SAVE"))
        first.save(qEnvironmentVariable("ZV_BENCH_SAVE") + QStringLiteral("-%1-%2.png").arg(kind).arg(count));
    for (auto _ : state) {
        QImage image = window.grabWindow();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetLabel(kind == 0 ? "none" : kind == 1 ? "RectangularGlow" : "own shader");
}

} // namespace

BENCHMARK(BM_Shadows)->ArgsProduct({{0, 1, 2}, {12, 48}})->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("ZV_BENCH_RHI")) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    }
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
