/*
 * Maps the ways an AI call can fail to an AiError with a Turkish message and a flag. The flag is
 * true for failures that may pass by themselves: a timeout, an unreachable function, or a 429, 502
 * or 503 answer. A message about a limit or the session turns it off again for those statuses.
 */
#include "ai/ai_failures.h"

#include <QJsonObject>

namespace zv {

namespace {

bool sameLetter(QChar a, QChar b) {
    const bool asciiA = a.unicode() < 0x80;
    const bool asciiB = b.unicode() < 0x80;
    // Without this, the dotless "ı" would equal "i", because both have "I" as their upper case.
    if (asciiA != asciiB)
        return false;
    return a.toUpper() == b.toUpper();
}

bool containsWord(const QString& text, const QString& word) {
    // Finds the word inside longer ones too, so "limitine" counts as "limit". A text shorter than
    // the word skips the loop.
    for (qsizetype start = 0; start + word.size() <= text.size(); ++start) {
        qsizetype i = 0;
        while (i < word.size() && sameLetter(text[start + i], word[i]))
            ++i;
        if (i == word.size())
            return true;
    }
    return false;
}

} // namespace

QString aiFunctionName(AiFunction function) {
    return function == AiFunction::chat ? QStringLiteral("ai-chat") : QStringLiteral("ai");
}

bool mentionsLimitOrSession(const QString& message) {
    static const QString words[] = {QStringLiteral("limit"), QStringLiteral("oturum"),
                                    QStringLiteral("giriş")};
    for (const QString& word : words) {
        if (containsWord(message, word))
            return true;
    }
    return false;
}

AiError functionStatusError(AiFunction function, int status, const QJsonValue& body) {
    // Decided before the body is read, so a 404 from the chat function gives this text whatever
    // the server sent.
    if (function == AiFunction::chat && status == 404)
        return AiError(QStringLiteral("Sunucuda sohbet fonksiyonu (ai-chat) henüz kurulmamış. Bkz. "
                                      "docs/yapay-zeka-sohbet.md"),
                       false);
    // A body that is not an object, or an "error" that is not a string, leads to the general text
    // with the status number.
    const QJsonValue error = body.isObject() ? body.toObject().value(QLatin1String("error")) : QJsonValue();
    const QString message =
        error.isString() ? error.toString() : QStringLiteral("Yapay zekâ hatası (%1).").arg(status);
    // A 503 without an error text gives "Yapay zekâ hatası (503)." and true. A 429 saying "Günlük
    // limit doldu" gives false.
    const bool passing = status == 429 || status == 502 || status == 503;
    return AiError(message, passing && !mentionsLimitOrSession(message));
}

AiError functionTimeoutError(AiFunction function) {
    return AiError(function == AiFunction::chat ? QStringLiteral("Yapay zekâ yanıt vermedi, tekrar dene.")
                                                : QStringLiteral("Yapay zekâ yanıt vermedi."),
                   true);
}

AiError functionUnreachableError(const QString& description) {
    return AiError(QStringLiteral("Sunucuya ulaşılamadı: ") + description, true);
}

AiError unreadableAnswerError() {
    return AiError(QStringLiteral("Yapay zekânın cevabı okunamadı."), false);
}

AiError procedureDatabaseError(const QString& message) {
    return AiError(message, false);
}

// Same text as functionUnreachableError(), but with the flag off.
AiError procedureUnreachableError(const QString& description) {
    return AiError(QStringLiteral("Sunucuya ulaşılamadı: ") + description, false);
}

} // namespace zv
