/*
 * Checks how portal messages become an AI prompt and how the answer is read back, with no real
 * chat behind it. The text helpers are called directly: recipients are shortened, prompts built,
 * reply lines parsed and unrated messages picked in batches. The two request coroutines run
 * through runTask against a fake chat that records what it is sent and returns a canned reply, so
 * the sent text can be compared with what the prompt builder gives for the same input. A chat
 * failure is expected as AiError, an unreadable reply as an AppError with a fixed text.
 */
#include "core/ai/ai_error.h"
#include "portal/ois_triage.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

using namespace zv;
using zv::test::runTask;

namespace {

// Stands in for the chat service. A call is recorded before the failure is looked at, so refused
// calls count in sent and courses too. failure stays set once given and makes later calls throw as
// well.
class FakeChat : public AiChat {
public:
    QString reply;
    std::optional<AiError> failure;
    QList<QList<AiChatMessage>> sent;
    QStringList courses;
    QCoro::Task<AiChatReply> chat(QList<AiChatMessage> messages, QString course) override {
        sent.append(messages);
        courses.append(course);
        if (failure)
            throw *failure;
        co_return AiChatReply{AiQuota{1, 20, false}, reply};
    }
};

// Ids run upwards from firstId without gaps, so subjects(2, 3) has the ids 3 and 4. Equal
// arguments give equal lists, which lets a test build the expected prompt a second time.
QList<OisTriageSubject> subjects(int count, qint64 firstId = 1) {
    QList<OisTriageSubject> list;
    for (int i = 0; i < count; ++i)
        list.append({firstId + i, QStringLiteral("BLM 10%1 (A şubesi)").arg(i % 10),
                     QStringLiteral("Konu %1").arg(i)});
    return list;
}

} // namespace

TEST(ShortenRecipients, KeepsCourseCodesOrTheTextWithoutParentheses) {
    // Codes are compared after a blank inside them is dropped, so "BLM 101" repeats "BLM101" and
    // goes; a tab is kept, which makes "BLM\t101" a second code. Five letters, four digits or
    // small letters make no code, and the text then stays as it was.
    const struct {
        QString in;
        QString out;
    } cases[] = {
        {"BLM101 (Doç. Dr. Ayşe Kaya), BLM 101 Grup 2, MAT102", "BLM101, MAT102"},
        {"FİZ 103 ve İNG101", "FİZ103, NG101"},
        {"BLM\t101 ve BLM101", "BLM\t101, BLM101"},
        {"Tüm öğrenciler (Prof. Dr. Ali Veli)  ve   (asistan) danışmanlar", "Tüm öğrenciler ve danışmanlar"},
        // Only ASCII letters, digits and _ are word characters, so a code that
        // starts with a Turkish capital after a blank loses that letter.
        {"ABCDE101, BLM1012, blm101", "ABCDE101, BLM1012, blm101"},
        {"xBLM101", "xBLM101"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shortenRecipients(c.in), c.out) << c.in.toStdString();
}

TEST(TriagePrompt, ListsOneBoundedLinePerMessage) {
    const QList<OisTriageSubject> messages{
        {42, "BLM101 (Dr. Hoca), BLM 101", "  Vize   sınavı\n tarihi "},
        {7, "Bütün öğrenciler (Hoca Adı)", QString(200, u'x')},
    };
    const QStringList lines = buildTriagePrompt(messages).split('\n');
    ASSERT_EQ(lines.size(), 8);
    EXPECT_TRUE(lines[0].startsWith("Üniversitenin öğrenci bilgi sistemine (OİS)"));
    EXPECT_EQ(lines[2], "Etiket şunlardan biri olsun: sınav, değişiklik, ödev, başvuru, materyal, duyuru.");
    EXPECT_EQ(lines[3], "Mesajlar (no | kime | konu):");
    EXPECT_EQ(lines[4], "42 | BLM101 | Vize sınavı tarihi");
    // The whole line is bounded, not the subject: "7 | Bütün öğrenciler | " takes 23 characters,
    // which leaves 137 for the 200 of the subject.
    EXPECT_EQ(lines[5].size(), 160);
    EXPECT_TRUE(lines[5].startsWith("7 | Bütün öğrenciler | xxx"));
    EXPECT_EQ(lines[6], "SADECE her mesaj için bir satır yaz, başlık ya da açıklama yazma:");
    EXPECT_EQ(lines[7], "no | yüksek/orta/düşük | etiket | en fazla 60 karakterlik kısa neden");
}

TEST(TriageReply, ReadsDecoratedLinesAndSkipsTheRest) {
    const QString longReason(100, u'r');
    // The first six rows are read in spite of bullets, bold marks, backticks, capitals and \r. Row
    // 4 names two tags and counts as an exam; row 6 has an unknown tag and falls back to info. An
    // unknown importance (7, 10), a missing field (8) or a line separator inside the reason (11)
    // loses the row, while an empty reason (9) does not.
    const QString reply = QStringLiteral("Elbette, işte sonuçlar:\n"
                                         "- 1 | yüksek | sınav | Vize tarihi\r\n"
                                         "* **2** | ORTA | Ders Materyali | Slaytlar\n"
                                         "• `3 | Düşük | duyuru | Kulüp etkinliği`\n"
                                         "4 | YÜKSEK | SINAV DEĞİŞİKLİĞİ | Salon değişti\n"
                                         "5 | orta | DEĞİŞİKLİK | Saat değişti\n"
                                         "6 | düşük | başka | ") +
                          longReason +
                          QStringLiteral("\n"
                                         "99 | yüksek | sınav | gönderilmedi\n"
                                         "7 | önemli | sınav | bilinmeyen önem\n"
                                         "8 | yüksek | sınav\n"
                                         "1 | düşük | ödev | sonraki satır kazanır\n"
                                         "9|orta|BAŞVURU|\n"
                                         "10 | İYİ | sınav | büyük İ\n"
                                         "11 | orta | ödev | satır\u2028ayracı\n");
    QSet<qint64> sent;
    // Ids 7, 8, 10 and 11 were sent, so their rows can fail on content alone; 99 is the one
    // refused for its id.
    for (qint64 id = 1; id <= 11; ++id)
        sent.insert(id);
    const QMap<qint64, OisTriage> parsed = parseTriageReply(reply, sent);
    const QMap<qint64, OisTriage> expected{
        {1, {OisImportance::low, OisTag::homework, "sonraki satır kazanır"}},
        {2, {OisImportance::medium, OisTag::material, "Slaytlar"}},
        {3, {OisImportance::low, OisTag::info, "Kulüp etkinliği"}},
        {4, {OisImportance::high, OisTag::exam, "Salon değişti"}},
        {5, {OisImportance::medium, OisTag::change, "Saat değişti"}},
        {6, {OisImportance::low, OisTag::info, QString(80, u'r') + QChar(0x2026)}},
        {9, {OisImportance::medium, OisTag::application, ""}},
    };
    // The keys are compared first because the loop walks the expected rows and would not notice an
    // extra one.
    EXPECT_EQ(parsed.keys(), expected.keys());
    for (auto it = expected.begin(); it != expected.end(); ++it)
        EXPECT_EQ(parsed.value(it.key()), it.value()) << it.key();
    EXPECT_TRUE(parseTriageReply("hiçbir şey", sent).isEmpty());
}

TEST(SummaryPrompt, CarriesTheMessageWithABoundedBody) {
    OisSummarySource source{"  Proje   teslimi ", "BLM 305 (Dr. X)", {}, QString(5000, u'b')};
    const QString prompt = buildSummaryPrompt(source);
    EXPECT_TRUE(
        prompt.startsWith("Üniversitede hocamdan gelen şu mesajı benim için özetle. Uydurma, sadece mesajda "
                          "yazanı kullan.\nŞu biçimde yaz:\nÖzet: (en fazla 2 cümle)\nYapılacaklar: (madde "
                          "madde; yoksa \"yok\")\nTarihler: (tarih/saat ve ne olduğu; yoksa \"yok\")\n\n"
                          "Konu: Proje teslimi\nKime: BLM305\nEkler: yok\nMesaj:\n"));
    EXPECT_TRUE(prompt.endsWith(QString(3000, u'b') + QChar(0x2026)));
    // The check above would also pass for a longer cut, since 3001 letters end with 3000 of them
    // too. This one pins the cut at exactly 3000.
    EXPECT_FALSE(prompt.endsWith(QString(3001, u'b') + QChar(0x2026)));

    source.attachmentNames = {"odev.pdf", "ek 2.docx"};
    source.body = "Kısa";
    EXPECT_TRUE(buildSummaryPrompt(source).endsWith("\nEkler: odev.pdf, ek 2.docx\nMesaj:\nKısa"));
}

TEST(TriageBatch, TakesTheFirstFortyUnratedInListOrder) {
    const QList<OisTriageSubject> all = subjects(47);
    // The ratings are default values: having the id in the map is what makes a message rated. Of
    // 47 ids, 2 and 5 are out, so the first forty end at 42 and 43 to 47 are left for the second
    // batch.
    QMap<qint64, OisTriage> rated{{2, {}}, {5, {}}};
    QList<OisTriageSubject> batch = unratedBatch(all, rated);
    ASSERT_EQ(batch.size(), 40);
    EXPECT_EQ(batch.first().id, 1);
    EXPECT_EQ(batch[1].id, 3);
    EXPECT_EQ(batch.last().id, 42);
    for (const OisTriageSubject& m : batch)
        rated.insert(m.id, {});
    batch = unratedBatch(all, rated);
    ASSERT_EQ(batch.size(), 5);
    EXPECT_EQ(batch.first().id, 43);
    for (const OisTriageSubject& m : batch)
        rated.insert(m.id, {});
    EXPECT_TRUE(unratedBatch(all, rated).isEmpty());
}

TEST(TriageRequest, SendsOnePromptAndReadsTheReply) {
    FakeChat chat;
    chat.reply = "3 | yüksek | sınav | vize\n4 | orta | materyal | not\n77 | yüksek | sınav | gönderilmedi";
    const auto parsed = runTask(requestTriage(chat, subjects(2, 3)));
    EXPECT_EQ(parsed.keys(), (QList<qint64>{3, 4}));
    ASSERT_EQ(chat.sent.size(), 1);
    ASSERT_EQ(chat.sent[0].size(), 1);
    EXPECT_TRUE(chat.sent[0][0].isUser);
    EXPECT_EQ(chat.sent[0][0].content, buildTriagePrompt(subjects(2, 3)));
    EXPECT_EQ(chat.courses, QStringList{"OİS mesajları"});

    chat.reply = "Üzgünüm, anlayamadım.";
    // Handlers are tried in order, so AiError stands first; otherwise a chat failure that is also
    // an AppError would pass for an unreadable reply.
    try {
        runTask(requestTriage(chat, subjects(2, 3)));
        FAIL() << "an unreadable reply must fail";
    } catch (const AiError&) {
        FAIL() << "not an AI failure";
    } catch (const AppError& e) {
        EXPECT_EQ(e.message(), "Yapay zekânın cevabı okunamadı, tekrar dene.");
    }
}

TEST(SummaryRequest, CleansTheReplyAndRefusesAnEmptyOne) {
    FakeChat chat;
    chat.reply = "\n **Özet:** Proje cuma teslim.\nYapılacaklar: yok  \n";
    const OisSummarySource source{"Proje", "BLM305", {}, "Cuma teslim"};
    EXPECT_EQ(runTask(requestSummary(chat, source)), "Özet: Proje cuma teslim.\nYapılacaklar: yok");
    EXPECT_EQ(chat.courses, QStringList{"OİS mesajı"});
    EXPECT_EQ(chat.sent[0][0].content, buildSummaryPrompt(source));

    // The second reply has text, but nothing is left of it once blanks and bold marks are gone, so
    // emptiness has to be judged after the cleaning.
    for (const QString empty : {QString(), QStringLiteral("  ** **\n")}) {
        chat.reply = empty;
        try {
            runTask(requestSummary(chat, source));
            // Does not return as FAIL would, so the other empty reply is still tried.
            ADD_FAILURE() << "an empty summary must fail";
        } catch (const AppError& e) {
            EXPECT_EQ(e.message(), "Yapay zekânın cevabı okunamadı, tekrar dene.");
        }
    }
    // Set last, as it would make the earlier requests throw too. The chat's own error has to reach
    // the caller as AiError and not turn into the unreadable-reply text.
    chat.failure.emplace("Günlük sohbet limitin doldu.", false);
    EXPECT_THROW(runTask(requestSummary(chat, source)), AiError);
}

TEST(TriageNames, RoundTripForTheCache) {
    for (OisImportance i : {OisImportance::high, OisImportance::medium, OisImportance::low})
        EXPECT_EQ(oisImportanceFromName(oisImportanceName(i)), i);
    for (OisTag t : {OisTag::exam, OisTag::change, OisTag::homework, OisTag::application, OisTag::material,
                     OisTag::info})
        EXPECT_EQ(oisTagFromName(oisTagName(t)), t);
    EXPECT_EQ(oisImportanceLabel(OisImportance::high), "Çok önemli");
    EXPECT_EQ(oisTagLabel(OisTag::homework), "Ödev / teslim");
    // An unknown name gives a result that tests false instead of some default tag, so a stored
    // value that no longer fits can be noticed.
    EXPECT_FALSE(oisTagFromName("Sınav"));
}
