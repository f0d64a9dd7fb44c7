/*
 * Takes a PDF from page texts through chunks to one merged analysis. load() puts a new FileState
 * in place and loadFile fills it; analyzeAll() and retryFailed() then go through run(), which
 * starts workers that draw chunk indexes from a shared Run. Workers write results and failures
 * into the FileState, and runWorkers settles the final step and error once they have all ended.
 * There are no locks: the code relies on nothing else touching this state between two suspension
 * points.
 */
#include "ai/pdf_analysis_controller.h"

#include "ai/pdf_chunks.h"
#include "core/ai/ai_error.h"
#include "platform/base/debug_line.h"

#include <QCoroTimer>
#include <QPointer>
#include <QRegularExpression>

#include <algorithm>
#include <vector>

namespace zv {

using analysis_detail::FileState;

namespace {

const QString kNoReadableText = QStringLiteral(
    "Bu PDF'te okunabilir metin yok. Taranmış (fotoğraf) bir belge olabilir; metin içeren bir PDF seç.");

// ECMAScript's \s, written out: PCRE's misses the no-break and other Unicode spaces.
const QString kSpace = QStringLiteral(
    "[\\t\\n\\x{0B}\\f\\r "
    "\\x{A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}\\x{202F}\\x{205F}\\x{3000}\\x{FEFF}]");

// Drops the promise of another attempt from a message shown when no more attempts follow. "X,
// tekrar denenecek." becomes "X.", because the optional comma, the spaces and the final full stop
// are replaced together by one full stop.
QString withoutRetryNote(const QString& message) {
    static const QRegularExpression note(QStringLiteral(",?") + kSpace +
                                         QStringLiteral("*tekrar denenecek\\.?"));
    QString text = message;
    return text.replace(note, QStringLiteral("."));
}

// Expects failedChunks in ascending order, so runWorkers sorts it first. With a 13-page file cut
// into 1-6, 7-12 and 13, failed chunks 0 and 2 give "1-6, 13".
QString pageList(const FileState& s) {
    QStringList ranges;
    for (int index : s.failedChunks) {
        const PdfChunk& chunk = s.chunks[index];
        ranges << (chunk.pageCount == 1 ? QString::number(chunk.firstPage)
                                        : QStringLiteral("%1-%2").arg(chunk.firstPage).arg(chunk.lastPage()));
    }
    return ranges.join(QStringLiteral(", "));
}

// The text of a failure that is not an AiError; such a failure ends the chunk
// or the load as if it could not be retried.
QString unexpectedFailureText(std::exception_ptr error, const QString& prefix) {
    // Rethrowing is the way to learn the type behind an exception_ptr. An AppError's message is
    // used without the prefix; other exceptions get the prefix and a debug line.
    try {
        std::rethrow_exception(error);
    } catch (const AppError& e) {
        return e.message();
    } catch (const std::exception& e) {
        debugLine(prefix + errorTypeName(e));
        return prefix + errorText(e);
    } catch (...) {
        debugLine(prefix + QStringLiteral("Exception"));
    }
    // Removes the ": " at the end of the prefix, so "PDF okunamadı: " becomes "PDF okunamadı.". A
    // prefix must therefore end in those two characters.
    return prefix.chopped(2) + u'.';
}

// A task that is already complete, so run() can refuse a request and its caller can still await
// what it gets.
QCoro::Task<void> nothing() {
    co_return;
}

// What the workers of one run share. The state and the waiter are shared pointers, so they last as
// long as the run even if the controller is destroyed; the analyzer is a plain pointer. next is
// the position in indexes of the first chunk no worker has taken yet.
struct Run {
    std::shared_ptr<FileState> state;
    QPointer<PdfAnalysisController> owner;
    PdfAnalyzer* analyzer = nullptr;
    std::shared_ptr<RetryWaiter> waiter;
    QList<int> indexes;
    QString course;
    CourseKind kind = CourseKind::karma;
    qsizetype next = 0;
    std::optional<QString> lastError;
    bool abort = false;
};

} // namespace

// The coroutines of the controller are free functions over shared state: none
// of them holds `this` across a suspension, and the owner is reached through
// a QPointer only.
struct AnalysisAccess {
    static void notify(const QPointer<PdfAnalysisController>& owner) {
        if (PdfAnalysisController* c = owner.data())
            Q_EMIT c->changed();
    }

    // A failed read clears the stored quota instead of keeping the old one, and hasEnoughCredits()
    // then answers true. An AiError is passed over silently; other standard exceptions leave a
    // debug line.
    static QCoro::Task<void> readQuota(QPointer<PdfAnalysisController> owner, PdfAnalyzer* analyzer) {
        std::optional<AiQuota> quota;
        try {
            auto task = analyzer->aiQuota();
            quota = co_await std::move(task);
        } catch (const AiError&) {
        } catch (const std::exception& e) {
            debugLine(QStringLiteral("Yapay zekâ hakları okunamadı: ") + errorTypeName(e));
        }
        if (PdfAnalysisController* c = owner.data()) {
            c->m_quota = quota;
            Q_EMIT c->changed();
        }
    }

    static QCoro::Task<void> loadFile(QPointer<PdfAnalysisController> owner, std::shared_ptr<FileState> s,
                                      PdfAnalyzer* analyzer, QString path) {
        std::optional<QString> failure;
        QStringList pages;
        try {
            auto task = analyzer->extractPageTexts(path);
            pages = co_await std::move(task);
            if (!hasReadableText(pages))
                failure = kNoReadableText;
        } catch (const AiError& e) {
            failure = e.message();
        } catch (...) {
            failure = unexpectedFailureText(std::current_exception(), QStringLiteral("PDF okunamadı: "));
        }
        // load() carried the previous file's pages and chunks into this state, so a failure has to
        // clear them; otherwise the old file could be analysed under the new name.
        if (failure) {
            s->pageTexts.clear();
            s->chunks.clear();
            s->error = failure;
            s->step = AnalysisStep::failed;
        } else {
            s->chunks = splitIntoChunks(pages);
            s->pageTexts = std::move(pages);
            s->step = AnalysisStep::ready;
        }
        notify(owner);
        // Checked after notify(), since a slot connected to changed() may have destroyed the
        // controller.
        if (owner) {
            auto quota = readQuota(owner, analyzer);
            co_await std::move(quota);
        }
    }

    static QCoro::Task<AnalysisResult> analyzeWithRetry(std::shared_ptr<Run> run, int index) {
        // A copy, kept in the coroutine's frame across its suspensions.
        const PdfChunk chunk = run->state->chunks[index];
        for (int attempt = 0;; ++attempt) {
            std::optional<AiError> failure;
            try {
                auto task = run->analyzer->analyzeChunk(chunk, run->course, run->kind);
                co_return co_await std::move(task);
            } catch (const AiError& e) {
                // C++ does not allow co_await inside a handler, so the failure is copied out and
                // the pause happens after the catch block.
                failure.emplace(e);
            }
            // Attempts count from 0, so a chunk is sent at most five times, with pauses of 3, 8,
            // 15 and 30 seconds between. The limit of 4 also keeps attempt within the four entries
            // of kRetryWaits.
            if (!failure->retryable() || attempt >= 4 || run->state->stopRequested)
                throw *failure;
            auto pause = run->waiter->wait(PdfAnalysisController::kRetryWaits[attempt]);
            co_await std::move(pause);
            // Only abandon() ends a chunk that was already waiting. After a plain stop() during
            // the pause the next attempt is still made, and the check above ends the chunk if that
            // one fails.
            if (run->state->abandoned)
                throw *failure;
        }
    }

    static QCoro::Task<void> worker(std::shared_ptr<Run> run) {
        FileState& s = *run->state;
        while (!run->abort && !s.stopRequested && !s.abandoned && run->next < run->indexes.size()) {
            // The index is taken and next moved on before any suspension, so two workers never get
            // the same chunk.
            const int index = run->indexes[run->next++];
            std::optional<AnalysisResult> result;
            QString failure;
            bool retryable = false;
            try {
                auto task = analyzeWithRetry(run, index);
                result = co_await std::move(task);
            } catch (const AiError& e) {
                failure = e.message();
                retryable = e.retryable();
            } catch (...) {
                failure =
                    unexpectedFailureText(std::current_exception(), QStringLiteral("Beklenmeyen hata: "));
            }
            if (result) {
                s.chunkResults[index] = std::move(*result);
                ++s.doneChunks;
                // Merged anew from the map, which is ordered by chunk index, so the order of
                // arrival does not matter. If chunk 2 answers before chunk 0, the final merge
                // still takes 0 first. Results kept from an earlier run take part too, which is
                // what makes a retry complete the analysis.
                AnalysisResult merged;
                for (const auto& [chunkIndex, chunkResult] : s.chunkResults)
                    merged = merged.merge(chunkResult);
                s.result = std::move(merged);
            } else {
                run->lastError = failure;
                s.failedChunks.append(index);
                // A failure not worth retrying stops all workers from taking further chunks,
                // though chunks in flight still finish. A retryable failure that used up its
                // attempts costs only its own chunk.
                if (!retryable)
                    run->abort = true;
            }
            notify(run->owner);
        }
    }

    static QCoro::Task<void> runWorkers(std::shared_ptr<Run> run) {
        // 3 chunks get 3 workers, 20 chunks get 8.
        const qsizetype count = std::min<qsizetype>(run->indexes.size(), PdfAnalysisController::kMaxInFlight);
        std::vector<QCoro::Task<void>> workers;
        workers.reserve(count);
        // QCoro tasks start running when called, so each worker has sent its first chunk before
        // the next is created. The loop below only waits for them; it does not run them one after
        // another.
        for (qsizetype i = 0; i < count; ++i)
            workers.push_back(worker(run));
        for (auto& w : workers)
            co_await std::move(w);

        FileState& s = *run->state;
        // Chunks no worker took count as failed, so that retryFailed() picks them up. If a run
        // over 10 chunks stops with next at 8, positions 8 and 9 are added here.
        for (qsizetype pos = run->next; pos < run->indexes.size(); ++pos)
            s.failedChunks.append(run->indexes[pos]);
        // Workers add failures in the order they finish, so the list needs sorting before the page
        // ranges are written.
        std::sort(s.failedChunks.begin(), s.failedChunks.end());
        if (!s.failedChunks.isEmpty()) {
            if (s.stopRequested) {
                s.error = QStringLiteral("Analiz durduruldu. Kalan sayfalar: ") + pageList(s);
            } else {
                const QString text = QStringLiteral("Şu sayfalar analiz edilemedi: ") + pageList(s) +
                                     QStringLiteral(". ") +
                                     withoutRetryNote(run->lastError.value_or(QString()));
                s.error = text.trimmed();
            }
        }
        // A partial result counts as done, with the error text naming the pages left out. The step
        // is failed only when chunks failed and the merged result is empty.
        s.step = s.result.isEmpty() && !s.failedChunks.isEmpty() ? AnalysisStep::failed : AnalysisStep::done;
        notify(run->owner);
        if (run->owner) {
            auto quota = readQuota(run->owner, run->analyzer);
            co_await std::move(quota);
        }
    }
};

QCoro::Task<void> TimerRetryWaiter::wait(std::chrono::milliseconds duration) {
    auto sleep = QCoro::sleepFor(duration);
    co_await std::move(sleep);
}

PdfAnalysisController::PdfAnalysisController(PdfAnalyzer& analyzer, QObject* parent,
                                             std::shared_ptr<RetryWaiter> waiter)
    : QObject(parent), m_analyzer(&analyzer),
      m_waiter(waiter ? std::move(waiter) : std::make_shared<TimerRetryWaiter>()),
      m_state(std::make_shared<FileState>()) {}

PdfAnalysisController::~PdfAnalysisController() = default;

QCoro::Task<void> PdfAnalysisController::load(QString path, QString fileName) {
    // A fresh state: a run or load of the previous file keeps writing to its own.
    auto next = std::make_shared<FileState>();
    next->step = AnalysisStep::reading;
    next->fileName = std::move(fileName);
    // The old pages and chunks stay visible while the new file is read, so the counts do not drop
    // to zero in between; loadFile replaces or clears them.
    next->pageTexts = m_state->pageTexts;
    next->chunks = m_state->chunks;
    m_state = next;
    Q_EMIT changed();
    return AnalysisAccess::loadFile(QPointer<PdfAnalysisController>(this), std::move(next), m_analyzer,
                                    std::move(path));
}

QCoro::Task<void> PdfAnalysisController::analyzeAll(QString course, CourseKind kind) {
    QList<int> indexes;
    for (int i = 0; i < chunkCount(); ++i)
        indexes.append(i);
    return run(std::move(indexes), std::move(course), kind, true);
}

QCoro::Task<void> PdfAnalysisController::retryFailed(QString course, CourseKind kind) {
    // The list is passed by value because run() clears failedChunks in the state; a reference to
    // it would be empty by the time the run uses it.
    return run(m_state->failedChunks, std::move(course), kind, false);
}

QCoro::Task<void> PdfAnalysisController::run(QList<int> indexes, QString course, CourseKind kind,
                                             bool fresh) {
    FileState& s = *m_state;
    // A second run on a running state is refused, since both would write the same results and
    // counters.
    if (s.chunks.isEmpty() || indexes.isEmpty() || s.step == AnalysisStep::running)
        return nothing();
    s.step = AnalysisStep::running;
    s.stopRequested = false;
    s.error.reset();
    // A retry starts from the chunks that already succeeded: with 10 chunks and 3 to repeat, the
    // count begins at 7.
    s.doneChunks = fresh ? 0 : chunkCount() - int(indexes.size());
    if (fresh) {
        s.chunkResults.clear();
        s.result = AnalysisResult();
    }
    s.failedChunks.clear();
    Q_EMIT changed();

    auto shared = std::make_shared<Run>();
    // The run is tied to the state of this file. A later load() gives m_state a new object and
    // leaves this one to the run.
    shared->state = m_state;
    shared->owner = this;
    shared->analyzer = m_analyzer;
    shared->waiter = m_waiter;
    shared->indexes = std::move(indexes);
    shared->course = std::move(course);
    shared->kind = kind;
    return AnalysisAccess::runWorkers(std::move(shared));
}

void PdfAnalysisController::stop() {
    // Only sets a flag that workers read before they take a chunk or begin a pause; answers on
    // their way are kept. The next run() resets it.
    m_state->stopRequested = true;
    Q_EMIT changed();
}

void PdfAnalysisController::abandon() {
    // Unlike stopRequested, this flag is not reset by run(): a later run on the same state sends
    // nothing, and only load() brings a state without it. It is set before stop() so that slots
    // called by changed() already see it.
    m_state->abandoned = true;
    stop();
}

QCoro::Task<void> PdfAnalysisController::refreshQuota() {
    return AnalysisAccess::readQuota(QPointer<PdfAnalysisController>(this), m_analyzer);
}

QList<QPair<int, int>> PdfAnalysisController::failedPageRanges() const {
    QList<QPair<int, int>> ranges;
    for (int index : m_state->failedChunks) {
        const PdfChunk& chunk = m_state->chunks[index];
        // Pages count from 1 and both ends are included, so a chunk holding only page 13 gives
        // (13, 13).
        ranges.append({chunk.firstPage, chunk.lastPage()});
    }
    return ranges;
}

bool PdfAnalysisController::hasEnoughCredits() const {
    // An unknown quota counts as enough, so a failed quota read does not block an analysis.
    // Otherwise one remaining credit is asked for each chunk.
    return !m_quota || m_quota->unlimited || m_quota->remaining() >= chunkCount();
}

} // namespace zv
