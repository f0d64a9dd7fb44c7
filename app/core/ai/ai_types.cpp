/*
 * Turns a JSON object of quota values into numbers the app can count with, and a chat message into
 * a JSON object.
 */
#include "core/ai/ai_types.h"

#include "platform/json/lenient_int.h"

#include <algorithm>

namespace zv {

int AiQuota::remaining() const {
    if (unlimited)
        return unlimitedRemaining;
    if (limit <= 0)
        return 0;
    // Subtracted in 64 bits, so extreme values cannot overflow: limit 5 and used 8 give -3,
    // clamped to 0; used -2 gives 7, clamped to 5.
    const qint64 left = qint64(limit) - qint64(used);
    return int(std::clamp<qint64>(left, 0, limit));
}

AiQuota AiQuota::fromJson(const QJsonObject& object) {
    AiQuota quota;
    quota.used = lenientInt(object.value(QLatin1String("used")), 0);
    quota.limit = lenientInt(object.value(QLatin1String("limit")), 0);
    const QJsonValue unlimited = object.value(QLatin1String("unlimited"));
    quota.unlimited = unlimited.isBool() && unlimited.toBool();
    return quota;
}

QJsonObject AiChatMessage::toJson() const {
    QJsonObject object;
    object.insert(QLatin1String("role"), isUser ? QStringLiteral("user") : QStringLiteral("assistant"));
    object.insert(QLatin1String("content"), content);
    return object;
}

} // namespace zv
