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

// A window showing one backdrop; style -1: the base layer alone. The first
// frame (which makes the textures) is drawn here, outside any timing.
class Scene {
public:
    Scene(int w, int h, int style) {
        m_window.setColor(QColor(0xFE, 0xF7, 0xFF));
        m_window.resize(w, h);
        m_canvas = new zv::BackdropCanvas(m_window.contentItem());
        m_canvas->setSize(QSizeF(w, h));
        m_canvas->setColors(kColors);
        m_canvas->setStyle(std::max(style, 0));
        m_canvas->setLayerShown(style >= 0);
        m_canvas->setT(m_t);
        first = m_window.grabWindow();
    }
    // The next frame, 1/60 s later.
    QImage next() {
        m_t += 1.0 / 3600.0;
        m_canvas->setT(m_t);
        return m_window.grabWindow();
    }
    QImage first;

private:
    QQuickWindow m_window;
    zv::BackdropCanvas* m_canvas = nullptr;
    double m_t = 0.25;
};

void frames(benchmark::State& state, int style) {
    const int w = int(state.range(0));
    Scene scene(w, int(state.range(1)), style);
    if (qEnvironmentVariableIsSet("ZV_BENCH_SAVE"))
        scene.first.save(qEnvironmentVariable("ZV_BENCH_SAVE") +
                         QStringLiteral("-%1-%2.png").arg(style).arg(w));
    for (auto _ : state) {
        QImage image = scene.next();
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
    Scene scene(size.value(0).toInt(), size.value(1).toInt(), style);
    for (int i = 0; i < n; ++i) {
        QImage image = scene.next();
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
