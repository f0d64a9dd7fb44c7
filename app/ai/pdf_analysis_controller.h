#pragma once

#include "academics/analysis_result.h"
#include "ai/pdf_analyzer.h"
#include "core/ai/ai_types.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPair>
#include <QStringList>

#include <chrono>
#include <map>
#include <memory>
#include <optional>

namespace zv {

enum class AnalysisStep { idle, reading, ready, running, done, failed };

namespace analysis_detail {
// Everything one loaded file and its runs share. A run keeps it alive, so a
// run that outlives its controller still has somewhere to write.
struct FileState {
    AnalysisStep step = AnalysisStep::idle;
    std::optional<QString> fileName;
    QStringList pageTexts;
    QList<PdfChunk> chunks;
    std::optional<QString> error;
    int doneChunks = 0;
    bool stopRequested = false;
    bool abandoned = false; // see PdfAnalysisController::abandon()
    AnalysisResult result;
    QList<int> failedChunks;
    std::map<int, AnalysisResult> chunkResults;
};
} // namespace analysis_detail

// One PDF analysis: reads a file's pages, sends its chunks to the AI with up
// to 8 in flight, retries passing failures and merges results in page order.
// A run goes on when the controller is destroyed; it then writes only to its
// own state and notifies nobody.
class PdfAnalysisController : public QObject {
    Q_OBJECT
    Q_PROPERTY(int step READ stepValue NOTIFY changed)
    Q_PROPERTY(QString fileName READ fileNameText NOTIFY changed)
    Q_PROPERTY(QString error READ errorText NOTIFY changed)
    Q_PROPERTY(int pageCount READ pageCount NOTIFY changed)
    Q_PROPERTY(int chunkCount READ chunkCount NOTIFY changed)
    Q_PROPERTY(int doneChunks READ doneChunks NOTIFY changed)
    Q_PROPERTY(bool stopRequested READ stopRequested NOTIFY changed)
    Q_PROPERTY(bool hasFailed READ hasFailed NOTIFY changed)
    Q_PROPERTY(bool hasEnoughCredits READ hasEnoughCredits NOTIFY changed)

public:
    static constexpr int kMaxInFlight = 8;
    static constexpr std::chrono::milliseconds kRetryWaits[4] = {
        std::chrono::seconds(3), std::chrono::seconds(8), std::chrono::seconds(15), std::chrono::seconds(30)};

    // The analyzer must outlive every run (the AI service lives for the process).
    explicit PdfAnalysisController(PdfAnalyzer& analyzer, QObject* parent = nullptr,
                                   std::shared_ptr<RetryWaiter> waiter = nullptr);
    ~PdfAnalysisController() override;

    QCoro::Task<void> load(QString path, QString fileName);
    QCoro::Task<void> analyzeAll(QString course, CourseKind kind);
    QCoro::Task<void> retryFailed(QString course, CourseKind kind);
    Q_INVOKABLE void stop();
    // Ends the runs for good, also a retry that is waiting (its account is no
    // longer signed in): nothing more is sent; answers already on their way
    // still land in this file's state.
    void abandon();
    QCoro::Task<void> refreshQuota();

    AnalysisStep step() const { return m_state->step; }
    const std::optional<QString>& fileName() const { return m_state->fileName; }
    const QStringList& pageTexts() const { return m_state->pageTexts; }
    const QList<PdfChunk>& chunks() const { return m_state->chunks; }
    const std::optional<AiQuota>& quota() const { return m_quota; }
    const std::optional<QString>& error() const { return m_state->error; }
    int doneChunks() const { return m_state->doneChunks; }
    bool stopRequested() const { return m_state->stopRequested; }
    const AnalysisResult& result() const { return m_state->result; }
    const QList<int>& failedChunks() const { return m_state->failedChunks; }
    const std::map<int, AnalysisResult>& chunkResults() const { return m_state->chunkResults; }

    int pageCount() const { return int(m_state->pageTexts.size()); }
    int chunkCount() const { return int(m_state->chunks.size()); }
    bool hasFailed() const { return !m_state->failedChunks.isEmpty(); }
    QList<QPair<int, int>> failedPageRanges() const;
    bool hasEnoughCredits() const;

Q_SIGNALS:
    void changed();

private:
    int stepValue() const { return int(step()); }
    QString fileNameText() const { return fileName().value_or(QString()); }
    QString errorText() const { return error().value_or(QString()); }
    QCoro::Task<void> run(QList<int> indexes, QString course, CourseKind kind, bool fresh);

    friend struct AnalysisAccess;

    PdfAnalyzer* m_analyzer;
    std::shared_ptr<RetryWaiter> m_waiter;
    std::shared_ptr<analysis_detail::FileState> m_state;
    std::optional<AiQuota> m_quota;
};

} // namespace zv
