#pragma once

#include "core/ai/ai_error.h"

#include <QJsonValue>
#include <QString>

namespace zv {

enum class AiFunction { chat, analyze };

QString aiFunctionName(AiFunction function); // "ai-chat", "ai"

// True when the text holds "limit", "oturum" or "giriş", letter case ignored
// character by character (a non-ASCII letter never stands for an ASCII one).
bool mentionsLimitOrSession(const QString& message);

// An error status of an AI function with its decoded body.
AiError functionStatusError(AiFunction function, int status, const QJsonValue& body);
AiError functionTimeoutError(AiFunction function);
// No answer at all (no connection, name resolution, TLS, broken transfer).
AiError functionUnreachableError(const QString& description);
// A successful status whose answer is not what the function promises.
AiError unreadableAnswerError();

// Failures of the quota procedures; neither is worth retrying.
AiError procedureDatabaseError(const QString& message);
AiError procedureUnreachableError(const QString& description);

} // namespace zv
