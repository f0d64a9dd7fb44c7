#pragma once

#include "ai/ai_types.h"

#include <QCoroTask>
#include <QList>

namespace zv {

// The chat door of the AI service; failures are AiError.
class AiChat {
public:
    virtual ~AiChat() = default;
    virtual QCoro::Task<AiChatReply> chat(QList<AiChatMessage> messages, QString course) = 0;
};

} // namespace zv
