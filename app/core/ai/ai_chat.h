#pragma once

#include "core/ai/ai_types.h"

#include <QCoroTask>
#include <QList>

namespace zv {

// The chat door of the AI service; failures are AiError.
class AiChat {
public:
    virtual ~AiChat() = default;
    virtual QCoro::Task<AiChatReply> chat(QList<AiChatMessage> messages, QString course) = 0;
};

// The chat's daily credits; failures are AiError.
class AiChatCredits {
public:
    virtual ~AiChatCredits() = default;
    virtual QCoro::Task<AiQuota> chatQuota() = 0;
};

} // namespace zv
