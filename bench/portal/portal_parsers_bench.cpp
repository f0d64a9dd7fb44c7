// The timetable and exam-results parsers against gumbo's bare parse (and the
// freeing of its tree) of the same page in the same run, and the message list.
#include "paired_timing.h"
#include "platform/html/page_reader.h"
#include "portal/large_pages.h"
#include "portal/ois_parsers.h"
#include "portal_pages.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>
#include <gumbo.h>

namespace {

// The options the app parses with: parse errors are not kept.
GumboOptions floorOptions() {
    GumboOptions options = kGumboDefaultOptions;
    options.max_errors = 0;
    return options;
}

void gumboBareParse(const QByteArray& utf8) {
    static const GumboOptions options = floorOptions();
    GumboOutput* output = gumbo_parse_with_options(&options, utf8.constData(), size_t(utf8.size()));
    benchmark::DoNotOptimize(output->root);
    gumbo_destroy_output(&options, output);
}

template <typename Parse>
void parserAgainstGumbo(benchmark::State& state, const QString& html, Parse parse, int batch = 1) {
    const QByteArray utf8 = html.toUtf8();
    zv::bench::runAgainstFloor(
        state, batch, [&] { gumboBareParse(utf8); }, [&] { parse(html); });
    state.SetBytesProcessed(int64_t(state.iterations()) * batch * utf8.size());
    state.counters["page_kb"] = double(utf8.size()) / 1024;
}

void readSchedule(const QString& page) {
    const zv::OisSchedule s = zv::parseOisSchedule(page);
    benchmark::DoNotOptimize(s.slots.size());
}

void readExamResults(const QString& page) {
    const QList<zv::OisExamResult> r = zv::parseExamResults(page);
    benchmark::DoNotOptimize(r.size());
}

// The large pages a senior student's portal sends: every day and slot of the
// week full (with 60 course rows), 48 courses over eight terms with one table
// per course, and a 900 KB course table. Small pages run in batches of ten.
void BM_FullTimetableVsGumbo(benchmark::State& state) {
    parserAgainstGumbo(state, zv::test::timetablePage(10, {}, 60), readSchedule, 10);
}
BENCHMARK(BM_FullTimetableVsGumbo)->Iterations(41)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_EightTermExamResultsVsGumbo(benchmark::State& state) {
    parserAgainstGumbo(state, zv::test::examResultsPage(0, 8, 6), readExamResults, 10);
}
BENCHMARK(BM_EightTermExamResultsVsGumbo)->Iterations(41)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_CourseRowsVsGumbo(benchmark::State& state) {
    parserAgainstGumbo(state, zv::test::courseRowsPage(0, 5000), readSchedule);
}
BENCHMARK(BM_CourseRowsVsGumbo)->Iterations(21)->UseManualTime()->Unit(benchmark::kMillisecond);

// Pages of about 1 MB that stay under the size the parser takes (the last rows
// can add a few kilobytes past the target).
constexpr qsizetype kNearlyMaxBytes = (1 << 20) - (8 << 10);

void BM_TimetableVsGumbo(benchmark::State& state) {
    const QString html = zv::bench::timetablePage(state.range(0));
    parserAgainstGumbo(state, html, [](const QString& page) {
        const zv::OisSchedule s = zv::parseOisSchedule(page);
        benchmark::DoNotOptimize(s.courses.size());
    });
}
BENCHMARK(BM_TimetableVsGumbo)
    ->Arg(100 << 10)
    ->Arg(kNearlyMaxBytes)
    ->Iterations(31)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_ExamResultsVsGumbo(benchmark::State& state) {
    const QString html = zv::bench::examResultsPage(state.range(0));
    parserAgainstGumbo(state, html, [](const QString& page) {
        const QList<zv::OisExamResult> r = zv::parseExamResults(page);
        benchmark::DoNotOptimize(r.size());
    });
}
BENCHMARK(BM_ExamResultsVsGumbo)
    ->Arg(100 << 10)
    ->Arg(kNearlyMaxBytes)
    ->Iterations(31)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The parser with the page read by the page reader (the program's way)
// against the same parser reading it in this process, by the wall clock.
template <typename Parse>
void readerAgainstInProcess(benchmark::State& state, const QString& html, Parse parse) {
    const QString reader = QStringLiteral(ZV_PAGE_READER);
    zv::html::usePageReader(reader);
    parse(html); // the reader starts once, as in the program
    zv::bench::runAgainstFloor(
        state, 1,
        [&] {
            zv::html::usePageReader({});
            parse(html);
        },
        [&] {
            zv::html::usePageReader(reader);
            parse(html);
        },
        &zv::bench::wallSeconds);
    zv::html::usePageReader({});
    state.counters["page_kb"] = double(html.toUtf8().size()) / 1024;
}

void BM_TimetableInReaderVsInProcess(benchmark::State& state) {
    readerAgainstInProcess(state, zv::bench::timetablePage(state.range(0)), readSchedule);
}
BENCHMARK(BM_TimetableInReaderVsInProcess)
    ->Arg(100 << 10)
    ->Arg(kNearlyMaxBytes)
    ->Iterations(31)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_ExamResultsInReaderVsInProcess(benchmark::State& state) {
    readerAgainstInProcess(state, zv::test::examResultsPage(0, 8, 6), readExamResults);
}
BENCHMARK(BM_ExamResultsInReaderVsInProcess)->Iterations(41)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_MessageList(benchmark::State& state) {
    const QString json = zv::bench::messageList(1 << 20);
    const auto bytes = json.toUtf8().size();
    for (auto _ : state) {
        const auto page = zv::parseMessageList(json);
        benchmark::DoNotOptimize(page.first.size());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
}
BENCHMARK(BM_MessageList)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
