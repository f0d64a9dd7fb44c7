#pragma once

#include "core/ai/ai_chat.h"
#include "portal/ois_types.h"

#include <QCoroTask>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

namespace zv {

// What a triage sends of one message: never its body, never a teacher's name.
struct OisTriageSubject {
    qint64 id = 0;
    QString recipients;
    QString subject;
};

// What a summary sends of one opened message.
struct OisSummarySource {
    QString subject;
    QString recipients;
    QStringList attachmentNames;
    QString body;
};

inline constexpr int kTriageBatch = 40;
inline const QString kTriageCourse = QStringLiteral("OİS mesajları");
inline const QString kSummaryCourse = QStringLiteral("OİS mesajı");
inline const QString kUnreadableAiReply = QStringLiteral("Yapay zekânın cevabı okunamadı, tekrar dene.");

// Course codes of the recipients ("BLM 101" → "BLM101"), each once in order of
// first appearance; without any, the text less its parenthesised parts.
QString shortenRecipients(const QString& recipients);
QString buildTriagePrompt(const QList<OisTriageSubject>& messages);
QMap<qint64, OisTriage> parseTriageReply(const QString& reply, const QSet<qint64>& sentIds);
QString buildSummaryPrompt(const OisSummarySource& message);

// The first 40 messages, in list order, that have no rating yet.
QList<OisTriageSubject> unratedBatch(const QList<OisTriageSubject>& messages,
                                     const QMap<qint64, OisTriage>& rated);

// One triage request for the batch: the ratings read from the reply. Fails
// with AiError, or with AppError when no line of the reply can be read.
QCoro::Task<QMap<qint64, OisTriage>> requestTriage(AiChat& ai, QList<OisTriageSubject> batch);
// One summary request: the reply without "**" markers, trimmed. Fails with
// AiError, or with AppError when nothing is left of the reply.
QCoro::Task<QString> requestSummary(AiChat& ai, OisSummarySource message);

} // namespace zv
