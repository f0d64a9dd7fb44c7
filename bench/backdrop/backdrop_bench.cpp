// Backdrop: the frame maths alone, and whole frames rendered by the scene
// graph (software back end, offscreen) and read back, per size: the base
// layer alone and every style over it. Real time is the frame time; CPU
// time is the whole process's per frame.
#include "core/motion/backdrop_canvas.h"
#include "core/motion/backdrop_layers.h"
#include "core/motion/backdrop_painter.h"
#include "core/settings/backdrop_style.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QQuickWindow>

#include <benchmark/benchmark.h>

namespace {

const QList<QColor> kColors{QColor(0x6750A4), QColor(0x7D5260), QColor(0x625B71), QColor(0x4F378B)};

zv::BackdropFrame frameOf(int style) {
    zv::BackdropFrame frame;
    frame.style = zv::BackdropStyle(style);
    for (int i = 0; i < 4; ++i)
        frame.colors[std::size_t(i)] = kColors[i];
    return frame;
}

void BM_BaseLayerMaths(benchmark::State& state) {
    zv::BackdropFrame frame = frameOf(0);
    const QSizeF size(state.range(0), state.range(1));
    QList<zv::BackdropBlob> blobs;
    for (auto _ : state) {
        frame.t += 1.0 / 3600.0;
        zv::backdropBaseLayer(frame, size, blobs);
        benchmark::DoNotOptimize(blobs.data());
    }
}

void BM_LayerMaths(benchmark::State& state) {
    zv::BackdropFrame frame = frameOf(int(state.range(0)));
    const QSizeF size(1280, 720);
    std::vector<zv::BackdropSprite> sprites;
    for (auto _ : state) {
        frame.t += 1.0 / 3600.0;
        zv::backdropLayer(frame, size, sprites);
        benchmark::DoNotOptimize(sprites.data());
    }
    state.SetLabel(zv::backdropStyleName(frame.style).toStdString());
}

// style -1: the base layer alone.
void frames(benchmark::State& state, int style) {
    const int w = int(state.range(0));
    const int h = int(state.range(1));
    QQuickWindow window;
    window.setColor(QColor(0xFE, 0xF7, 0xFF));
    window.resize(w, h);
    auto* canvas = new zv::BackdropCanvas(window.contentItem());
    canvas->setSize(QSizeF(w, h));
    canvas->setColors(kColors);
    canvas->setStyle(std::max(style, 0));
    canvas->setLayerShown(style >= 0);
    double t = 0.25;
    canvas->setT(t);
    const QImage first = window.grabWindow(); // textures made once, outside the timing
    if (qEnvironmentVariableIsSet("ZV_BENCH_SAVE"))
        first.save(qEnvironmentVariable("ZV_BENCH_SAVE") + QStringLiteral("-%1-%2.png").arg(style).arg(w));
    for (auto _ : state) {
        t += 1.0 / 3600.0;
        canvas->setT(t);
        QImage image = window.grabWindow();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetLabel(style < 0 ? "base" : zv::backdropStyleName(zv::BackdropStyle(style)).toStdString());
}

void BM_BaseLayerFrame(benchmark::State& state) {
    frames(state, -1);
}

void BM_StyleFrame(benchmark::State& state) {
    frames(state, int(state.range(2)));
}

// The same frame drawn with a painter, for comparison.
void BM_PainterFrame(benchmark::State& state) {
    const QSize size(int(state.range(0)), int(state.range(1)));
    zv::BackdropFrame frame = frameOf(int(state.range(2)));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        frame.t += 1.0 / 3600.0;
        image.fill(QColor(0xFE, 0xF7, 0xFF));
        QPainter p(&image);
        zv::paintBackdrop(p, frame, QSizeF(size));
    }
    state.SetLabel(zv::backdropStyleName(frame.style).toStdString());
}

void styleArgs(benchmark::internal::Benchmark* b) {
    for (int style = 0; style < zv::kBackdropStyleCount; ++style) {
        b->Args({1280, 720, style});
        b->Args({1920, 1080, style});
    }
}

} // namespace

BENCHMARK(BM_BaseLayerMaths)->Args({1280, 720})->Args({1920, 1080});
BENCHMARK(BM_LayerMaths)->DenseRange(0, zv::kBackdropStyleCount - 1);
BENCHMARK(BM_BaseLayerFrame)
    ->Args({1280, 720})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(BM_StyleFrame)
    ->Apply(styleArgs)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(BM_PainterFrame)->Apply(styleArgs)->Unit(benchmark::kMillisecond);

// ZV_BENCH_FRAMES=n [ZV_BENCH_STYLE=s (-1: base alone)] [ZV_BENCH_SIZE=WxH]:
// renders n frames and exits, for counting instructions from outside (the
// difference of two frame counts is the cost per frame, free of start-up
// and of a loaded machine's timing noise).
int framesOnly() {
    const int n = qEnvironmentVariableIntValue("ZV_BENCH_FRAMES");
    const int style =
        qEnvironmentVariableIsSet("ZV_BENCH_STYLE") ? qEnvironmentVariableIntValue("ZV_BENCH_STYLE") : -1;
    const QStringList size =
        qEnvironmentVariable("ZV_BENCH_SIZE", QStringLiteral("1280x720")).split(QLatin1Char('x'));
    const int w = size.value(0).toInt(), h = size.value(1).toInt();
    QQuickWindow window;
    window.setColor(QColor(0xFE, 0xF7, 0xFF));
    window.resize(w, h);
    auto* canvas = new zv::BackdropCanvas(window.contentItem());
    canvas->setSize(QSizeF(w, h));
    canvas->setColors(kColors);
    canvas->setStyle(std::max(style, 0));
    canvas->setLayerShown(style >= 0);
    double t = 0.25;
    canvas->setT(t);
    window.grabWindow();
    for (int i = 0; i < n; ++i) {
        t += 1.0 / 3600.0;
        canvas->setT(t);
        QImage image = window.grabWindow();
        benchmark::DoNotOptimize(image.constBits());
    }
    return 0;
}

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("ZV_BENCH_FRAMES"))
        return framesOnly();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
