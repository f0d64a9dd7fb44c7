/*
 * Asks an AI chat to rate messages by importance and tag, and to summarise one message.
 * unratedBatch picks what to send, requestTriage puts one line per message into a prompt, and
 * parseTriageReply turns the reply lines back into ratings. The message id is the only link
 * between a prompt line and its reply line, so ids outside the batch are ignored. requestSummary
 * follows the same path with one message, but keeps the reply as free text. Nothing is stored
 * between calls; the caller holds the ratings.
 */
#include "portal/ois_triage.h"

#include "core/errors/app_error.h"

#include <QRegularExpression>

namespace zv {

namespace {

// ECMAScript's \s and ".", written out: PCRE's \s misses the Unicode spaces and
// its "." also takes \r and the Unicode line separators.
#define ZV_JS_SPACE                                                                                          \
    "[\\t\\n\\x{0B}\\f\\r \\x{A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}\\x{202F}\\x{205F}\\x{3000}"  \
    "\\x{FEFF}]"
// Both are macros because adjacent string literals have to join into one pattern at compile time.
#define ZV_JS_DOT "[^\\n\\r\\x{2028}\\x{2029}]"

const QString kHeavyMarker = QStringLiteral("**");

// Line breaks become single spaces too, which keeps each message on one line of the triage prompt.
QString collapseWhitespace(const QString& text) {
    return text.simplified();
}

// Unicode's default lowercasing turns "I" into a dotted "i" and "İ" into "i" plus a combining dot,
// so both are replaced before toLower. "SINAV" becomes "sınav" and "DEĞİŞİKLİK" becomes
// "değişiklik", which the stems in parseTriageReply can match.
QString turkishLower(QString text) {
    text.replace(QChar(0x0130), QLatin1Char('i'));
    text.replace(QLatin1Char('I'), QChar(0x0131));
    return text.toLower();
}

} // namespace

QString shortenRecipients(const QString& recipients) {
    // \b and \d stay ASCII, as in ECMAScript without the unicode flag.
    static const QRegularExpression code(QStringLiteral("\\b[A-ZÇĞİÖŞÜ]{2,4}" ZV_JS_SPACE "?\\d{3}\\b"));
    static const QRegularExpression parenthesised(QStringLiteral("\\([^)]*\\)"));
    QStringList codes;
    for (auto it = code.globalMatch(recipients); it.hasNext();) {
        QString found = it.next().captured(0);
        // Runs before the duplicate check so that "BLM 101" and "BLM101" count as one code.
        found.remove(QLatin1Char(' '));
        if (!codes.contains(found))
            codes.append(found);
    }
    // One code is enough to drop all the remaining text; the parentheses matter only when no code
    // was found.
    if (!codes.isEmpty())
        return codes.join(QStringLiteral(", "));
    QString rest = recipients;
    rest.remove(parenthesised);
    return collapseWhitespace(rest);
}

QString buildTriagePrompt(const QList<OisTriageSubject>& messages) {
    QStringList lines{
        QStringLiteral("Üniversitenin öğrenci bilgi sistemine (OİS) hocalardan gelen mesajların sadece konu "
                       "başlıklarını veriyorum. Bir öğrenci için her mesajın ne kadar önemli olduğunu "
                       "değerlendir."),
        QStringLiteral(
            "yüksek = kaçırılırsa zarar verecek şeyler: sınav, sınav tarihi/yeri, muafiyet sınavı, ders "
            "iptali, telafi, saat/derslik değişikliği, ödev/proje teslimi, son başvuru tarihi. orta = "
            "ders notu, soru bankası, ders kaynağı, dersle ilgili bilgilendirme. düşük = genel duyuru, "
            "tavsiye, topluluk/etkinlik, hatırlatma."),
        QStringLiteral("Etiket şunlardan biri olsun: sınav, değişiklik, ödev, başvuru, materyal, duyuru."),
        QStringLiteral("Mesajlar (no | kime | konu):"),
    };
    for (const OisTriageSubject& m : messages) {
        QString line = QString::number(m.id) + QStringLiteral(" | ") + shortenRecipients(m.recipients) +
                       QStringLiteral(" | ") + collapseWhitespace(m.subject);
        // The limit covers the whole line, id and recipients included. The cut is at the end, so
        // the id the reply must repeat stays intact.
        if (line.size() > 160)
            line.truncate(160);
        lines.append(line);
    }
    lines.append(QStringLiteral("SADECE her mesaj için bir satır yaz, başlık ya da açıklama yazma:"));
    // parseTriageReply depends on these four columns and on the Turkish words requested above. A
    // change to the format or the words needs the same change in its pattern and stems.
    lines.append(QStringLiteral("no | yüksek/orta/düşük | etiket | en fazla 60 karakterlik kısa neden"));
    return lines.join(QLatin1Char('\n'));
}

QMap<qint64, OisTriage> parseTriageReply(const QString& reply, const QSet<qint64>& sentIds) {
    static const QRegularExpression lineBreak(QStringLiteral("\\r\\n|\\r|\\n"));
    // "- 12 | Yüksek | Sınav | vize tarihi" gives 12, "Yüksek", "Sınav" and "vize tarihi". The
    // lazy groups leave surrounding spaces outside the captures. The last column may be empty or
    // contain further "|" characters.
    static const QRegularExpression row(
        QStringLiteral("^" ZV_JS_SPACE "*[-*•]?" ZV_JS_SPACE "*(\\d+)" ZV_JS_SPACE "*\\|" ZV_JS_SPACE
                       "*([^|]+?)" ZV_JS_SPACE "*\\|" ZV_JS_SPACE "*([^|]+?)" ZV_JS_SPACE "*\\|" ZV_JS_SPACE
                       "*(" ZV_JS_DOT "*?)" ZV_JS_SPACE "*\\z"));
    static const struct {
        const char* stem;
        OisImportance value;
    } importanceStems[] = {
        {"yüksek", OisImportance::high}, {"orta", OisImportance::medium}, {"düşük", OisImportance::low}};
    static const struct {
        const char* stem;
        OisTag value;
    } tagStems[] = {{"sınav", OisTag::exam},
                    {"değiş", OisTag::change},
                    {"ödev", OisTag::homework},
                    {"başvuru", OisTag::application},
                    {"materyal", OisTag::material}};

    QMap<qint64, OisTriage> result;
    for (QString line : reply.split(lineBreak)) {
        line.remove(QLatin1Char('`'));
        // Must come before matching: the pattern allows one bullet character, so a line starting
        // "**12**" would otherwise be skipped.
        line.remove(kHeavyMarker);
        const QRegularExpressionMatch match = row.match(line);
        if (!match.hasMatch())
            continue;
        bool ok = false;
        const qint64 id = match.captured(1).toLongLong(&ok);
        // ok is false when the digits overflow qint64.
        if (!ok || !sentIds.contains(id))
            continue;

        const QString importanceWord = turkishLower(match.captured(2));
        std::optional<OisImportance> importance;
        for (const auto& s : importanceStems) {
            if (importanceWord.startsWith(QString::fromUtf8(s.stem))) {
                importance = s.value;
                break;
            }
        }
        // A rating needs a recognised importance, so the line is dropped and its message stays
        // unrated. An unknown tag merely falls back to info, which is also how "duyuru" is read.
        if (!importance)
            continue;

        const QString tagWord = turkishLower(match.captured(3));
        OisTag tag = OisTag::info;
        for (const auto& s : tagStems) {
            // Matches anywhere in the word, and the first stem in table order wins: "sınav
            // değişikliği" is tagged exam, not change.
            if (tagWord.contains(QString::fromUtf8(s.stem))) {
                tag = s.value;
                break;
            }
        }

        QString reason = match.captured(4);
        // The prompt asks for 60 characters; a reply of 85 is kept as 80 plus the ellipsis.
        if (reason.size() > 80)
            reason = reason.left(80) + QChar(0x2026);
        // If the reply rates an id twice, the later line replaces the earlier one.
        result.insert(id, OisTriage{*importance, tag, reason});
    }
    return result;
}

QString buildSummaryPrompt(const OisSummarySource& message) {
    QString prompt =
        QStringLiteral("Üniversitede hocamdan gelen şu mesajı benim için özetle. Uydurma, sadece "
                       "mesajda yazanı kullan.\n"
                       "Şu biçimde yaz:\n"
                       "Özet: (en fazla 2 cümle)\n"
                       "Yapılacaklar: (madde madde; yoksa \"yok\")\n"
                       "Tarihler: (tarih/saat ve ne olduğu; yoksa \"yok\")\n"
                       "\n"
                       "Konu: ");
    prompt += collapseWhitespace(message.subject);
    prompt += QStringLiteral("\nKime: ") + shortenRecipients(message.recipients);
    prompt += QStringLiteral("\nEkler: ") + (message.attachmentNames.isEmpty()
                                                 ? QStringLiteral("yok")
                                                 : message.attachmentNames.join(QStringLiteral(", ")));
    QString body = message.body;
    // Only the body is capped, at 3000 characters plus the ellipsis. Its line breaks are kept,
    // unlike those of the subject.
    if (body.size() > 3000)
        body = body.left(3000) + QChar(0x2026);
    prompt += QStringLiteral("\nMesaj:\n") + body;
    return prompt;
}

QList<OisTriageSubject> unratedBatch(const QList<OisTriageSubject>& messages,
                                     const QMap<qint64, OisTriage>& rated) {
    QList<OisTriageSubject> batch;
    for (const OisTriageSubject& m : messages) {
        if (batch.size() == kTriageBatch)
            break;
        // Rated messages don't use up the batch: with 45 messages and the first 3 rated, it holds
        // the 4th to the 43rd.
        if (!rated.contains(m.id))
            batch.append(m);
    }
    return batch;
}

// The batch is taken by value and so lives in the coroutine across the await, while ai is a
// reference and must outlive the task. A partly readable reply returns just the ratings that were
// read. An empty batch still sends a request and then throws, since no id can match.
QCoro::Task<QMap<qint64, OisTriage>> requestTriage(AiChat& ai, QList<OisTriageSubject> batch) {
    QSet<qint64> ids;
    for (const OisTriageSubject& m : batch)
        ids.insert(m.id);
    QList<AiChatMessage> messages{AiChatMessage{true, buildTriagePrompt(batch)}};
    auto call = ai.chat(std::move(messages), kTriageCourse);
    const AiChatReply reply = co_await std::move(call);
    QMap<qint64, OisTriage> parsed = parseTriageReply(reply.reply, ids);
    if (parsed.isEmpty())
        throw AppError(kUnreadableAiReply);
    co_return parsed;
}

QCoro::Task<QString> requestSummary(AiChat& ai, OisSummarySource message) {
    QList<AiChatMessage> messages{AiChatMessage{true, buildSummaryPrompt(message)}};
    auto call = ai.chat(std::move(messages), kSummaryCourse);
    const AiChatReply reply = co_await std::move(call);
    QString summary = reply.reply;
    // Removed before trimming, so a reply of only markers and spaces ends up empty and is caught
    // below.
    summary.remove(kHeavyMarker);
    summary = summary.trimmed();
    // An empty answer would be cached for good and never asked again.
    if (summary.isEmpty())
        throw AppError(kUnreadableAiReply);
    co_return summary;
}

} // namespace zv
