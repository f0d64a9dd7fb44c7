#pragma once

#include <QJsonObject>
#include <QString>

namespace zv {

// The user's daily credits of one AI feature as the backend reports them.
struct AiQuota {
    static constexpr int unlimitedRemaining = 1 << 30;

    int used = 0;
    int limit = 0;
    bool unlimited = false;

    // Credits left today, never below 0 nor above the limit; a limit of 0 or
    // less leaves nothing.
    int remaining() const;

    static AiQuota fromJson(const QJsonObject& object);
    friend bool operator==(const AiQuota&, const AiQuota&) = default;
};

// One message of a conversation.
struct AiChatMessage {
    bool isUser = true;
    QString content;

    QJsonObject toJson() const;
    friend bool operator==(const AiChatMessage&, const AiChatMessage&) = default;
};

struct AiChatReply {
    AiQuota quota;
    QString reply;
};

} // namespace zv
