// The analysis pipeline against a service with a fixed answer time: a file of
// N pages should take about ceil(chunks / 8) answer times.
#include "ai/pdf_analysis_controller.h"

#include <QCoreApplication>
#include <QCoroTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

using namespace zv;

namespace {

// Answers each chunk after the same delay whatever its size and reads no file, so the measured
// time depends on how the controller schedules its requests.
class FixedLatencyAnalyzer : public PdfAnalyzer {
public:
    explicit FixedLatencyAnalyzer(std::chrono::milliseconds latency, int pages) : m_latency(latency) {
        for (int i = 1; i <= pages; ++i)
            m_pages << QStringLiteral("Sayfa %1: ").arg(i) + QString(2000, u'x');
    }
    QCoro::Task<QStringList> extractPageTexts(QString) override {
        QStringList pages = m_pages; // GCC 12 moves a member named in co_return
        co_return pages;
    }
    QCoro::Task<AnalysisResult> analyzeChunk(PdfChunk chunk, QString, CourseKind) override {
        // Awaiting the timer returns control to the event loop, so several chunks can wait at
        // once. A blocking sleep would force them to run one after another.
        auto pause = QCoro::sleepFor(m_latency);
        co_await std::move(pause);
        AnalysisResult result;
        result.pages = {{chunk.firstPage, QStringLiteral("özet")}};
        co_return result;
    }
    QCoro::Task<AiQuota> aiQuota() override { co_return AiQuota{0, 1000, false}; }

private:
    std::chrono::milliseconds m_latency;
    QStringList m_pages;
};

void BM_PdfPipeline(benchmark::State& state) {
    const int pages = int(state.range(0));
    const auto latency = std::chrono::milliseconds(state.range(1));
    FixedLatencyAnalyzer analyzer(latency, pages);
    // Rounds up for six pages per chunk: 60 pages give 65 / 6 = 10 chunks and 120 pages give 125 /
    // 6 = 20.
    const int chunks = (pages + 5) / 6;
    // At 200 ms, 10 chunks need ceil(1.25) = 2 rounds or 400 ms, and 20 chunks need ceil(2.5) = 3
    // rounds or 600 ms.
    const double ideal = std::ceil(chunks / 8.0) * double(latency.count());
    double measured = 0;
    for (auto _ : state) {
        // A new controller each time makes doneChunks() start afresh. Loading ends before the
        // clock starts, so page extraction is not measured.
        PdfAnalysisController controller(analyzer);
        QCoro::waitFor(controller.load(QStringLiteral("bench.pdf"), QStringLiteral("bench.pdf")));
        const auto start = std::chrono::steady_clock::now();
        QCoro::waitFor(controller.analyzeAll(QString(), CourseKind::karma));
        const auto elapsed = std::chrono::steady_clock::now() - start;
        measured = std::chrono::duration<double, std::milli>(elapsed).count();
        state.SetIterationTime(measured / 1000.0);
        if (controller.doneChunks() != chunks)
            state.SkipWithError(QStringLiteral("%1 of %2 chunks, step %3")
                                    .arg(controller.doneChunks())
                                    .arg(chunks)
                                    .arg(controller.error().value_or(QString()))
                                    .toStdString()
                                    .c_str());
    }
    state.counters["ideal_ms"] = ideal;
    // Uses the last iteration only; a value near 1 means the pipeline added little to the ideal
    // time.
    state.counters["ratio"] = measured / ideal;
}

} // namespace

BENCHMARK(BM_PdfPipeline)->Args({60, 200})->Args({120, 200})->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // The timers and waitFor need an event loop, which requires an application object.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
