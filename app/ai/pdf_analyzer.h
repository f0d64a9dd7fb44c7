#pragma once

#include "academics/analysis_result.h"
#include "core/ai/ai_types.h"

#include <QCoroTask>
#include <QStringList>

#include <chrono>

namespace zv {

// What the PDF analysis needs of the AI service. Failures are AiError.
class PdfAnalyzer {
public:
    virtual ~PdfAnalyzer() = default;
    virtual QCoro::Task<QStringList> extractPageTexts(QString path) = 0;
    virtual QCoro::Task<AnalysisResult> analyzeChunk(PdfChunk chunk, QString course, CourseKind kind) = 0;
    virtual QCoro::Task<AiQuota> aiQuota() = 0;
};

// The pause before a chunk's next attempt; tests put an instant one in.
class RetryWaiter {
public:
    virtual ~RetryWaiter() = default;
    virtual QCoro::Task<void> wait(std::chrono::milliseconds duration) = 0;
};

class TimerRetryWaiter : public RetryWaiter {
public:
    QCoro::Task<void> wait(std::chrono::milliseconds duration) override;
};

} // namespace zv
