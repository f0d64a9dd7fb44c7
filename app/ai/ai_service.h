#pragma once

#include "ai/pdf_analyzer.h"
#include "core/ai/ai_chat.h"

#include <chrono>

namespace zv {

class BackendClient;

// The one door to the AI: the backend's `ai-chat` and `ai` functions and the
// credit procedures. Keeps no state; every failure it expects is an AiError.
class AiService : public AiChat, public AiChatCredits, public PdfAnalyzer {
public:
    static constexpr std::chrono::seconds kChatTimeout{100};
    static constexpr std::chrono::seconds kAnalyzeTimeout{150};

    // How long one call may wait for its answer; the model is slower than the
    // client's ordinary requests. Tests shorten them.
    struct Timeouts {
        std::chrono::milliseconds chat = kChatTimeout;
        std::chrono::milliseconds analyze = kAnalyzeTimeout;
    };

    explicit AiService(BackendClient& client) : m_client(&client) {}
    AiService(BackendClient& client, Timeouts timeouts) : m_client(&client), m_timeouts(timeouts) {}

    QCoro::Task<AiChatReply> chat(QList<AiChatMessage> messages, QString course) override;
    QCoro::Task<AnalysisResult> analyzeChunk(PdfChunk chunk, QString course, CourseKind kind) override;
    QCoro::Task<AiQuota> chatQuota() override;
    QCoro::Task<AiQuota> aiQuota() override;
    QCoro::Task<QStringList> extractPageTexts(QString path) override;

private:
    BackendClient* m_client;
    Timeouts m_timeouts;
};

} // namespace zv
