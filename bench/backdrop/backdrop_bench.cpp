// Backdrop base layer: the frame maths alone, and a whole frame rendered by
// the scene graph (software back end, offscreen) and read back, per size.
#include "core/motion/backdrop_canvas.h"
#include "core/motion/backdrop_painter.h"

#include <QGuiApplication>
#include <QImage>
#include <QQuickWindow>

#include <benchmark/benchmark.h>

namespace {

const QList<QColor> kColors{QColor(0x6750A4), QColor(0x7D5260), QColor(0x625B71), QColor(0x4F378B)};

void BM_BaseLayerMaths(benchmark::State& state) {
    zv::BackdropFrame frame;
    for (int i = 0; i < 4; ++i)
        frame.colors[i] = kColors[i];
    const QSizeF size(state.range(0), state.range(1));
    for (auto _ : state) {
        frame.t += 1.0 / 3600.0;
        benchmark::DoNotOptimize(zv::backdropBaseLayer(frame, size));
    }
}

void BM_BaseLayerFrame(benchmark::State& state) {
    const int w = int(state.range(0));
    const int h = int(state.range(1));
    QQuickWindow window;
    window.resize(w, h);
    auto* canvas = new zv::BackdropCanvas(window.contentItem());
    canvas->setSize(QSizeF(w, h));
    canvas->setColors(kColors);
    double t = 0;
    const QImage first = window.grabWindow(); // textures made once, outside the timing
    if (qEnvironmentVariableIsSet("ZV_BENCH_SAVE"))
        first.save(qEnvironmentVariable("ZV_BENCH_SAVE"));
    for (auto _ : state) {
        t += 1.0 / 3600.0;
        canvas->setT(t);
        QImage image = window.grabWindow();
        benchmark::DoNotOptimize(image.constBits());
    }
}

} // namespace

BENCHMARK(BM_BaseLayerMaths)->Args({1280, 720})->Args({1920, 1080});
BENCHMARK(BM_BaseLayerFrame)->Args({1280, 720})->Args({1920, 1080})->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
