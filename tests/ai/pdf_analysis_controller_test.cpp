/*
 * Drives PdfAnalysisController through loading, analysing, retrying and stopping, with a scripted
 * analyzer as its engine and a waiter that notes the waits it is asked for. load() cuts the
 * analyzer's pages into chunks of up to six, analyzeAll() sends the chunks and merges the replies
 * into result(), and retryFailed() sends again the chunks that failed. A run needs a finished load
 * first. The tasks start when they are called, so a test can stop, replace or destroy the
 * controller between the call and runTask(). Replies are scripted under the first page of a chunk:
 * 1, 7, 13 and so on.
 */
#include "ai/pdf_analysis_controller.h"
#include "scripted_analyzer.h"
#include "support/debug_capture.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

#include <memory>

using namespace zv;
using namespace std::chrono_literals;
using zv::test::InstantWaiter;
using zv::test::runTask;
using zv::test::ScriptedAnalyzer;

namespace {

// Pages enough for the given number of 6-page chunks, each readable.
QStringList pagesFor(int chunks) {
    QStringList pages;
    // Six pages fill a chunk exactly: pagesFor(3) gives 18 pages, and its chunks start at pages 1,
    // 7 and 13.
    for (int i = 1; i <= chunks * 6; ++i)
        pages << QStringLiteral("Sayfa %1 üzerinde yeterince uzun bir ders notu metni.").arg(i);
    return pages;
}

// The order of the members matters: they are destroyed from last to first, so the controller goes
// before the analyzer it was given by reference.
struct Fixture {
    ScriptedAnalyzer analyzer;
    std::shared_ptr<InstantWaiter> waiter = std::make_shared<InstantWaiter>();
    std::unique_ptr<PdfAnalysisController> controller;
    int notifications = 0;

    explicit Fixture(int chunks) {
        analyzer.pages = pagesFor(chunks);
        analyzer.quota = AiQuota{0, 100, false};
        controller = std::make_unique<PdfAnalysisController>(analyzer, nullptr, waiter);
        // The lambda keeps this pointer for the controller's whole life, so a Fixture must stay
        // where it was built and not be copied or moved.
        QObject::connect(controller.get(), &PdfAnalysisController::changed, [this] { ++notifications; });
    }
    // The ASSERT leaves only this helper. After a failed load the test itself goes on, and its
    // later checks fail too.
    void load() {
        runTask(controller->load("/tmp/ders.pdf", "ders.pdf"));
        ASSERT_EQ(controller->step(), AnalysisStep::ready);
    }
    std::vector<int> firstPages(const QList<int>& indexes) const {
        std::vector<int> pages;
        for (int i : indexes)
            pages.push_back(controller->chunks()[i].firstPage);
        return pages;
    }
};

// The page numbers in the order the result holds them, without sorting, so that a comparison also
// checks the merge order.
std::vector<int> summaryPages(const AnalysisResult& result) {
    std::vector<int> pages;
    for (const PageSummary& p : result.pages)
        pages.push_back(p.page);
    return pages;
}

} // namespace

// 18 full pages and one more make 19 pages and four chunks, the last with a single page. The step
// and the file name are set before the task is awaited, with one notice for them; two more notices
// have come by the time the load is over.
TEST(PdfAnalysisLoad, PreparesChunksAndReadsTheCredits) {
    Fixture f(3);
    f.analyzer.pages.append("son sayfa");
    auto task = f.controller->load("/tmp/ders.pdf", "ders.pdf");
    EXPECT_EQ(f.controller->step(), AnalysisStep::reading);
    EXPECT_EQ(f.controller->fileName(), "ders.pdf");
    EXPECT_EQ(f.notifications, 1);
    runTask(std::move(task));
    EXPECT_EQ(f.controller->step(), AnalysisStep::ready);
    EXPECT_EQ(f.controller->pageCount(), 19);
    EXPECT_EQ(f.controller->chunkCount(), 4);
    EXPECT_EQ(f.controller->quota(), (AiQuota{0, 100, false}));
    EXPECT_FALSE(f.controller->error());
    EXPECT_EQ(f.notifications, 3);
}

// Each case first loads a good file of two chunks and then a bad one. The failed load must leave
// nothing of the first file: no chunks, no pages, and the name of the new file beside the error.
TEST(PdfAnalysisLoad, FailuresEndTheReadingPhase) {
    const struct {
        const char* name;
        std::function<void(ScriptedAnalyzer&)> arrange;
        QString error;
    } cases[] = {
        {"too little text",
         [](ScriptedAnalyzer& a) {
             // 24 and 25 letters make 49, or 51 with the two leading blanks, and that is too
             // little text. The single page of 60 letters in the retry test is enough.
             a.pages = {QString(24, u'x'), "  " + QString(25, u'y')};
         },
         "Bu PDF'te okunabilir metin yok. Taranmış (fotoğraf) bir belge olabilir; metin içeren bir PDF seç."},
        {"unopenable file",
         [](ScriptedAnalyzer& a) {
             // The message of an extraction error reaches the user word for word. Another kind of
             // exception, as in the next case, gets a prefix of the controller's own.
             a.extractError.emplace("PDF açılamadı (bozuk ya da şifreli olabilir).", false);
         },
         "PDF açılamadı (bozuk ya da şifreli olabilir)."},
        {"unexpected engine failure", [](ScriptedAnalyzer& a) { a.extractThrowsOther = true; },
         "PDF okunamadı: engine exploded"},
    };
    for (const auto& c : cases) {
        Fixture f(2);
        f.load();
        c.arrange(f.analyzer);
        test::DebugCapture debug;
        runTask(f.controller->load("/tmp/other.pdf", "other.pdf"));
        EXPECT_EQ(f.controller->step(), AnalysisStep::failed) << c.name;
        EXPECT_EQ(f.controller->error(), c.error) << c.name;
        EXPECT_EQ(f.controller->chunkCount(), 0) << c.name;
        EXPECT_EQ(f.controller->pageCount(), 0) << c.name;
        EXPECT_EQ(f.controller->fileName(), "other.pdf") << c.name;
    }
}

// Below eight chunks there is one worker for each chunk. With 20 chunks eight requests are open at
// first, and the other twelve follow as workers become free.
TEST(PdfAnalysisRun, StartsAtMostEightWorkers) {
    const struct {
        int chunks;
        int workers;
    } cases[] = {{1, 1}, {2, 2}, {8, 8}, {20, 8}};
    for (const auto& c : cases) {
        Fixture f(c.chunks);
        // The delay keeps requests open long enough to overlap; the peak in maxInFlight is
        // measured from that overlap.
        f.analyzer.defaultDelayMs = 5;
        f.load();
        runTask(f.controller->analyzeAll("Fizik", CourseKind::sayisal));
        EXPECT_EQ(f.analyzer.maxInFlight, c.workers) << c.chunks;
        EXPECT_EQ(f.controller->doneChunks(), c.chunks);
        EXPECT_EQ(f.controller->step(), AnalysisStep::done);
        EXPECT_FALSE(f.controller->error());
        EXPECT_EQ(int(f.analyzer.calls.size()), c.chunks);
        for (const auto& [course, kind] : f.analyzer.requests) {
            EXPECT_EQ(course, "Fizik");
            EXPECT_EQ(kind, CourseKind::sayisal);
        }
    }
}

// The number given to ok() is the reply's delay: 5 ms for page 13, 40 for page 1 and 70 for page
// 7. The replies therefore arrive as 13, 1, 7, yet summaries and terms must come out by page.
TEST(PdfAnalysisRun, MergesInChunkOrderWhateverTheFinishOrder) {
    Fixture f(3);
    f.analyzer.script[1] = {ScriptedAnalyzer::ok(40)};
    f.analyzer.script[7] = {ScriptedAnalyzer::ok(70)};
    f.analyzer.script[13] = {ScriptedAnalyzer::ok(5)};
    f.load();
    runTask(f.controller->analyzeAll("", CourseKind::karma));
    EXPECT_EQ(f.analyzer.finishOrder, (std::vector<int>{13, 1, 7}));
    EXPECT_EQ(summaryPages(f.controller->result()), (std::vector<int>{1, 7, 13}));
    QStringList terms;
    for (const Term& t : f.controller->result().terms)
        terms << t.term;
    EXPECT_EQ(terms, (QStringList{"terim 1", "terim 7", "terim 13"}));
}

// Ten chunks, eight sent at once, with first pages 1 to 43. Page 7 fails after 1 ms while the
// other seven need 30, so the failure is known before a worker is free to take pages 49 and 55.
TEST(PdfAnalysisRun, NonRetryableFailureStopsNewChunksButLetsOthersFinish) {
    Fixture f(10);
    f.analyzer.defaultDelayMs = 30;
    f.analyzer.script[7] = {ScriptedAnalyzer::fail("Günlük analiz limitin doldu.", false, 1)};
    f.load();
    runTask(f.controller->analyzeAll("Tarih", CourseKind::sozel));

    EXPECT_EQ(f.analyzer.callsFor(49), 0);
    EXPECT_EQ(f.analyzer.callsFor(55), 0);
    EXPECT_EQ(f.analyzer.callsFor(7), 1);
    // The two chunks that were never sent count as failed like the one that was refused. That puts
    // them in the message, and a later retry can pick them up.
    EXPECT_EQ(f.controller->failedChunks(), (QList<int>{1, 8, 9}));
    EXPECT_EQ(f.controller->failedPageRanges(), (QList<QPair<int, int>>{{7, 12}, {49, 54}, {55, 60}}));
    EXPECT_EQ(summaryPages(f.controller->result()), (std::vector<int>{1, 13, 19, 25, 31, 37, 43}));
    EXPECT_EQ(f.controller->doneChunks(), 7);
    EXPECT_EQ(f.controller->step(), AnalysisStep::done);
    EXPECT_EQ(f.controller->error(),
              "Şu sayfalar analiz edilemedi: 7-12, 49-54, 55-60. Günlük analiz limitin doldu.");
    EXPECT_TRUE(f.controller->hasFailed());
    EXPECT_TRUE(f.waiter->waits.empty());
}

// Five attempts have four waits between them: 3, 8, 15 and 30 seconds. The single scripted failure
// answers all five calls, so one entry is enough for a chunk that never recovers.
TEST(PdfAnalysisRun, RetriesPassingFailuresWithGrowingWaits) {
    // A one-page file: its chunk fails every time and the run has no result.
    Fixture f(0);
    // One page makes a chunk whose range is written as "1" and not "1-1" in the error below. With
    // no other chunk to succeed, the run ends as failed instead of done.
    f.analyzer.pages = {QString(60, u'a')};
    f.analyzer.script[1] = {ScriptedAnalyzer::fail("Yapay zekâ şu an meşgul, tekrar denenecek.", true)};
    f.load();
    runTask(f.controller->analyzeAll("", CourseKind::karma));
    EXPECT_EQ(f.analyzer.callsFor(1), 5);
    EXPECT_EQ(f.waiter->waits, (std::vector<std::chrono::milliseconds>{3s, 8s, 15s, 30s}));
    EXPECT_EQ(f.controller->step(), AnalysisStep::failed);
    EXPECT_EQ(f.controller->error(), "Şu sayfalar analiz edilemedi: 1. Yapay zekâ şu an meşgul.");

    // Two passing failures, then success.
    Fixture g(2);
    g.analyzer.script[7] = {ScriptedAnalyzer::fail("Sunucuya ulaşılamadı: x", true),
                            ScriptedAnalyzer::fail("Sunucuya ulaşılamadı: x", true), ScriptedAnalyzer::ok()};
    g.load();
    runTask(g.controller->analyzeAll("", CourseKind::karma));
    EXPECT_EQ(g.analyzer.callsFor(7), 3);
    EXPECT_EQ(g.waiter->waits, (std::vector<std::chrono::milliseconds>{3s, 8s}));
    EXPECT_EQ(g.controller->step(), AnalysisStep::done);
    EXPECT_FALSE(g.controller->hasFailed());
}

// The note goes with or without its comma, after a no-break space, and in the middle of a message.
// A capital T keeps it. A full stop is added where the message lacks one, and an empty message
// leaves just the sentence about the pages.
TEST(PdfAnalysisRun, RetryNoteIsRemovedOnlyInItsExactForm) {
    const struct {
        QString message;
        QString error;
    } cases[] = {
        {"Meşgul,\u00a0tekrar denenecek", "Şu sayfalar analiz edilemedi: 1-6. Meşgul."},
        {"Meşgul tekrar denenecek. Sonra", "Şu sayfalar analiz edilemedi: 1-6. Meşgul. Sonra"},
        {"Meşgul, Tekrar denenecek.", "Şu sayfalar analiz edilemedi: 1-6. Meşgul, Tekrar denenecek."},
        {"", "Şu sayfalar analiz edilemedi: 1-6."},
    };
    for (const auto& c : cases) {
        Fixture f(1);
        // Not retryable, so the first attempt already ends the chunk and its message goes straight
        // into the error.
        f.analyzer.script[1] = {ScriptedAnalyzer::fail(c.message, false)};
        f.load();
        runTask(f.controller->analyzeAll("", CourseKind::karma));
        EXPECT_EQ(f.controller->error(), c.error) << c.message.toStdString();
    }
}

TEST(PdfAnalysisRun, StopLetsSentRequestsFinishAndNamesTheRest) {
    Fixture f(10);
    f.analyzer.defaultDelayMs = 20;
    f.load();
    auto run = f.controller->analyzeAll("", CourseKind::karma);
    EXPECT_EQ(f.controller->step(), AnalysisStep::running);
    // Eight requests are already out at this point, because analyzeAll() sends them before it
    // returns. The stop can hold back only the last two chunks.
    f.controller->stop();
    EXPECT_TRUE(f.controller->stopRequested());
    runTask(std::move(run));
    EXPECT_EQ(f.analyzer.calls.size(), 8u);
    EXPECT_EQ(f.controller->doneChunks(), 8);
    EXPECT_EQ(f.controller->failedChunks(), (QList<int>{8, 9}));
    EXPECT_EQ(f.controller->error(), "Analiz durduruldu. Kalan sayfalar: 49-54, 55-60");
    EXPECT_EQ(f.controller->step(), AnalysisStep::done);
}

// The stop comes while the chunk waits for its second attempt. That attempt is still made, but its
// failure starts no further wait. The error then speaks of the stop and drops the chunk's own
// message.
TEST(PdfAnalysisRun, StopDuringARetryWaitAllowsOneLastAttempt) {
    Fixture f(1);
    f.analyzer.script[1] = {ScriptedAnalyzer::fail("Meşgul", true)};
    f.load();
    f.waiter->onWait = [&] { f.controller->stop(); };
    runTask(f.controller->analyzeAll("", CourseKind::karma));
    EXPECT_EQ(f.analyzer.callsFor(1), 2);
    EXPECT_EQ(f.waiter->waits.size(), 1u);
    EXPECT_EQ(f.controller->error(), "Analiz durduruldu. Kalan sayfalar: 1-6");
    EXPECT_EQ(f.controller->step(), AnalysisStep::failed);
}

// The same setup as the stop during a wait, but abandon() ends the chunk at once: one call instead
// of two.
TEST(PdfAnalysisRun, AbandonedDuringARetryWaitSendsNothingMore) {
    Fixture f(1);
    f.analyzer.script[1] = {ScriptedAnalyzer::fail("Meşgul", true)};
    f.load();
    f.waiter->onWait = [&] { f.controller->abandon(); };
    runTask(f.controller->analyzeAll("", CourseKind::karma));
    EXPECT_EQ(f.analyzer.callsFor(1), 1) << "no last attempt, unlike a stop";
    EXPECT_EQ(f.waiter->waits.size(), 1u);
    EXPECT_EQ(f.controller->step(), AnalysisStep::failed);
}

// Chunks 1 and 4, with first pages 7 and 25, fail on all their attempts. The retry starts from the
// four finished chunks, and its replies are merged between the earlier ones in page order.
TEST(PdfAnalysisRun, RetryFailedRunsOnlyTheFailedChunksAndKeepsEarlierResults) {
    Fixture f(6);
    f.analyzer.script[7] = {ScriptedAnalyzer::fail("Meşgul", true)};
    f.analyzer.script[25] = {ScriptedAnalyzer::fail("Meşgul", true)};
    f.load();
    runTask(f.controller->analyzeAll("", CourseKind::karma));
    ASSERT_EQ(f.controller->failedChunks(), (QList<int>{1, 4}));
    EXPECT_EQ(f.controller->doneChunks(), 4);

    // With no script left the analyzer answers normally. Clearing the calls as well leaves the
    // retry's own requests to be compared.
    f.analyzer.script.clear();
    f.analyzer.calls.clear();
    int doneAtStart = -1;
    // Takes the count from the first notice of the running step; -1 means none has come yet. A
    // counter that restarted at zero would show here, though the final count of 6 would hide it.
    auto connection = QObject::connect(f.controller.get(), &PdfAnalysisController::changed, [&] {
        if (doneAtStart < 0 && f.controller->step() == AnalysisStep::running)
            doneAtStart = f.controller->doneChunks();
    });
    runTask(f.controller->retryFailed("", CourseKind::karma));
    QObject::disconnect(connection);
    EXPECT_EQ(doneAtStart, 4);
    EXPECT_EQ(f.analyzer.calls, (std::vector<int>{7, 25}));
    EXPECT_EQ(f.controller->doneChunks(), 6);
    EXPECT_EQ(summaryPages(f.controller->result()), (std::vector<int>{1, 7, 13, 19, 25, 31}));
    EXPECT_FALSE(f.controller->hasFailed());
    EXPECT_FALSE(f.controller->error());
    EXPECT_EQ(f.controller->step(), AnalysisStep::done);
}

// An exception of an unforeseen type must not escape from the run. It is not retried, the other
// two chunks still give a result, and its text reaches both the error and the debug output.
TEST(PdfAnalysisRun, UnexpectedChunkFailureEndsTheRunLikeANonRetryableOne) {
    Fixture f(3);
    f.analyzer.script[7] = {{ScriptedAnalyzer::Attempt::OtherFailure, 1, {}, false}};
    f.analyzer.defaultDelayMs = 10;
    f.load();
    test::DebugCapture debug;
    runTask(f.controller->analyzeAll("", CourseKind::karma));
    EXPECT_EQ(f.controller->step(), AnalysisStep::done);
    EXPECT_EQ(f.analyzer.callsFor(7), 1);
    EXPECT_EQ(f.controller->failedChunks(), (QList<int>{1}));
    EXPECT_EQ(f.controller->error(),
              "Şu sayfalar analiz edilemedi: 7-12. Beklenmeyen hata: unexpected reply shape");
    EXPECT_TRUE(debug.containsPrefix("Beklenmeyen hata: "));
}

// Before a load analyzeAll() leaves the step idle. During a run a second analyzeAll() or a
// retryFailed() sends nothing, so two chunks still make two calls.
TEST(PdfAnalysisRun, DoesNothingWithoutChunksOrWhileRunning) {
    Fixture f(2);
    runTask(f.controller->analyzeAll("", CourseKind::karma));
    EXPECT_EQ(f.controller->step(), AnalysisStep::idle);
    f.load();
    f.analyzer.defaultDelayMs = 10;
    auto first = f.controller->analyzeAll("", CourseKind::karma);
    runTask(f.controller->analyzeAll("", CourseKind::karma));
    runTask(f.controller->retryFailed("", CourseKind::karma));
    runTask(std::move(first));
    EXPECT_EQ(f.analyzer.calls.size(), 2u);
}

// Only eight chunks can be open when the controller goes, so the other four are sent after its
// end. Twelve chunks and one repeat of page 1 make the 13 calls. The analyzer is a local declared
// first and must outlive the run.
TEST(PdfAnalysisRun, OutlivesItsController) {
    ScriptedAnalyzer analyzer;
    analyzer.pages = pagesFor(12);
    analyzer.defaultDelayMs = 15;
    analyzer.quota = AiQuota{0, 10, false};
    auto waiter = std::make_shared<InstantWaiter>();
    analyzer.script[1] = {ScriptedAnalyzer::fail("Meşgul", true, 15), ScriptedAnalyzer::ok(15)};

    auto controller = std::make_unique<PdfAnalysisController>(analyzer, nullptr, waiter);
    runTask(controller->load("/tmp/a.pdf", "a.pdf"));
    auto run = controller->analyzeAll("", CourseKind::karma);
    controller.reset();
    runTask(std::move(run));
    EXPECT_EQ(analyzer.calls.size(), 13u) << "every chunk still runs";
    EXPECT_EQ(analyzer.quotaReads, 1) << "no quota read for a controller that is gone";

    // The same for a load that ends after its controller.
    controller = std::make_unique<PdfAnalysisController>(analyzer, nullptr, waiter);
    // The delay holds the extraction open until the controller is gone. The count of quota reads
    // must then stay at the one from the first load.
    analyzer.extractDelayMs = 20;
    auto load = controller->load("/tmp/b.pdf", "b.pdf");
    controller.reset();
    runTask(std::move(load));
    EXPECT_EQ(analyzer.quotaReads, 1);
}

// The old run's two replies belong to a file that is no longer shown. They must change neither the
// step nor the counters nor the result of the new file.
TEST(PdfAnalysisRun, ANewLoadLeavesTheOldRunBehind) {
    Fixture f(2);
    f.load();
    f.analyzer.defaultDelayMs = 20;
    auto run = f.controller->analyzeAll("", CourseKind::karma);
    f.analyzer.pages = pagesFor(3);
    runTask(f.controller->load("/tmp/yeni.pdf", "yeni.pdf"));
    runTask(std::move(run));
    EXPECT_EQ(f.controller->step(), AnalysisStep::ready);
    EXPECT_EQ(f.controller->chunkCount(), 3);
    EXPECT_TRUE(f.controller->result().isEmpty());
    EXPECT_EQ(f.controller->doneChunks(), 0);
}

// Three chunks need three credits. 7 used of 10 leaves exactly three, which is enough; 8 used
// leaves two, which is not. An unknown quota blocks nothing, an unlimited one ignores its numbers,
// and a negative limit gives no credits.
TEST(PdfAnalysisCredits, EnoughWhenUnknownUnlimitedOrCoveringEveryChunk) {
    const struct {
        std::optional<AiQuota> quota;
        bool enough;
    } cases[] = {
        {std::nullopt, true},           {AiQuota{50, 10, true}, true},  {AiQuota{7, 10, false}, true},
        {AiQuota{8, 10, false}, false}, {AiQuota{0, -3, false}, false},
    };
    for (const auto& c : cases) {
        Fixture f(3);
        f.analyzer.quota = c.quota;
        f.load();
        EXPECT_EQ(f.controller->quota(), c.quota);
        EXPECT_EQ(f.controller->hasEnoughCredits(), c.enough);
    }
}
