#pragma once

#include "ai/pdf_analyzer.h"
#include "core/ai/ai_error.h"

#include <QCoroTimer>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <vector>

namespace zv::test {

// A stand-in for the AI service: each chunk (by its first page) follows a
// script of attempts; unscripted attempts succeed after defaultDelay.
class ScriptedAnalyzer : public PdfAnalyzer {
public:
    struct Attempt {
        enum Outcome { Ok, AiFailure, OtherFailure } outcome = Ok;
        int delayMs = 1;
        QString message;
        bool retryable = false;
    };
    static Attempt ok(int delayMs = 1) { return {Attempt::Ok, delayMs, {}, false}; }
    static Attempt fail(QString message, bool retryable, int delayMs = 1) {
        return {Attempt::AiFailure, delayMs, std::move(message), retryable};
    }

    std::map<int, std::vector<Attempt>> script; // first page → attempts in order (the last repeats)
    int defaultDelayMs = 1;

    QStringList pages;
    int extractDelayMs = 1;
    std::optional<AiError> extractError;
    bool extractThrowsOther = false;
    std::optional<AiQuota> quota;

    std::vector<int> calls;       // first page of every analyse call, in call order
    std::vector<int> finishOrder; // first page of every finished call
    std::vector<std::pair<QString, CourseKind>> requests;
    QStringList extractedPaths; // every file read, in order
    int quotaReads = 0;
    int inFlight = 0;
    int maxInFlight = 0;

    int callsFor(int firstPage) const { return int(std::count(calls.begin(), calls.end(), firstPage)); }

    QCoro::Task<QStringList> extractPageTexts(QString path) override {
        extractedPaths.append(path);
        auto pause = QCoro::sleepFor(std::chrono::milliseconds(extractDelayMs));
        co_await std::move(pause);
        if (extractError)
            throw *extractError;
        if (extractThrowsOther)
            throw std::runtime_error("engine exploded");
        QStringList copy = pages; // GCC 12 moves a member named in co_return
        co_return copy;
    }

    QCoro::Task<AnalysisResult> analyzeChunk(PdfChunk chunk, QString course, CourseKind kind) override {
        const int attempt = callsFor(chunk.firstPage);
        calls.push_back(chunk.firstPage);
        requests.emplace_back(course, kind);
        Attempt step{Attempt::Ok, defaultDelayMs, {}, false};
        if (auto it = script.find(chunk.firstPage); it != script.end() && !it->second.empty())
            step = it->second[std::min<size_t>(attempt, it->second.size() - 1)];
        maxInFlight = std::max(maxInFlight, ++inFlight);
        auto pause = QCoro::sleepFor(std::chrono::milliseconds(step.delayMs));
        co_await std::move(pause);
        --inFlight;
        finishOrder.push_back(chunk.firstPage);
        if (step.outcome == Attempt::AiFailure)
            throw AiError(step.message, step.retryable);
        if (step.outcome == Attempt::OtherFailure)
            throw std::logic_error("unexpected reply shape");
        AnalysisResult result;
        result.pages = {{chunk.firstPage, QStringLiteral("özet %1").arg(chunk.firstPage)}};
        result.terms = {{QStringLiteral("terim %1").arg(chunk.firstPage), {}, chunk.firstPage}};
        co_return result;
    }

    QCoro::Task<AiQuota> aiQuota() override {
        ++quotaReads;
        if (!quota)
            throw AiError(QStringLiteral("Sunucuya ulaşılamadı: yok"), false);
        co_return *quota;
    }
};

// Retry waits that pass at once and are only written down.
class InstantWaiter : public RetryWaiter {
public:
    std::vector<std::chrono::milliseconds> waits;
    std::function<void()> onWait;
    QCoro::Task<void> wait(std::chrono::milliseconds duration) override {
        waits.push_back(duration);
        if (onWait)
            onWait();
        co_return;
    }
};

} // namespace zv::test
