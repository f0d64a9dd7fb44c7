/*
 * Checks the inbox and message views, mostly without a network: tests feed messages and ratings
 * straight into a view and read back its labels, rows and flags. The Views fixture joins one view
 * to a controller and a settings object, so a change made through either shows up in what the view
 * returns. FakeAi stands in where a rating or summary run needs replies, and its recorded prompts
 * show whether a call was made. The last test instead connects a controller to a fake portal,
 * where the captcha and login must come before any message is loaded.
 */
#include "core/ai/ai_chat.h"
#include "core/settings/settings_controller.h"
#include "platform/prefs/memory_preferences_store.h"
#include "portal/ui/ois_connect.h"
#include "portal/ui/ois_inbox.h"
#include "portal_screens/refusing_opener.h"
#include "support/portal/fake_exam_service.h"
#include "support/portal/fake_portal.h"
#include "support/portal/test_tls.h"
#include "support/run_task.h"
#include "support/temp_dir.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace zv;
using namespace zv::test;

namespace {

// Hands the client the test certificate authority as its trust, so TLS connections to the fake
// portal can be verified.
QCoro::Task<OisTrustContext> testTrust() {
    co_return OisTrustContext{{testTls().ca}};
}

// Builds a message with no date that counts as read unless told otherwise. The search test relies
// on the default sender and recipients, so changing them changes which queries match.
OisMessage msg(qint64 id, const QString& subject, bool read = true,
               const QString& sender = QStringLiteral("Ali Veli"),
               const QString& recipients = QStringLiteral("BLM101 öğrencileri")) {
    return OisMessage{id, sender, subject, recipients, std::nullopt, read};
}

// Ids run from 1 to count and the unread messages come first: inbox(12, 3) leaves 1 to 3 unread
// and 4 to 12 read. Each subject carries its id, which lets a query such as "konu 2" pick out one
// message.
QList<OisMessage> inbox(int count, int unread = 0) {
    QList<OisMessage> out;
    for (int i = 1; i <= count; ++i)
        out.append(msg(i, QStringLiteral("Konu %1").arg(i), i > unread));
    return out;
}

// An AI that rates every listed message: even ids high, odd ones low.
class FakeAi : public AiChat {
public:
    // Every call is recorded before its kind is decided, so the size counts summary and rating
    // calls alike and stays the same when a cached result is used.
    QStringList prompts;
    QCoro::Task<AiChatReply> chat(QList<AiChatMessage> messages, QString) override {
        const QString prompt = messages.value(0).content;
        prompts.append(prompt);
        // Summary prompts are told apart by their opening words alone; any other prompt is treated
        // as a rating request. Rewording the real prompt without changing this prefix would send
        // summaries down the rating path.
        if (prompt.startsWith(QStringLiteral("Üniversitede hocamdan"))) {
            AiChatReply reply;
            reply.reply = QStringLiteral("**Özet:** Vize 3 Mart'ta.");
            co_return reply;
        }
        // Multiline mode lets ^ match at each line start; without it only an id at the very start
        // of the prompt could be found.
        static const QRegularExpression line(QStringLiteral("^(\\d+) \\| "),
                                             QRegularExpression::MultilineOption);
        QStringList lines;
        for (auto it = line.globalMatch(prompt); it.hasNext();) {
            const qint64 id = it.next().captured(1).toLongLong();
            // Each reply line starts with the id it rates, so "12 | ..." comes back as high and "7
            // | ..." as low.
            lines.append(id % 2 == 0 ? QStringLiteral("%1 | yüksek | sınav | Vize").arg(id)
                                     : QStringLiteral("%1 | düşük | duyuru | Genel").arg(id));
        }
        AiChatReply reply;
        reply.reply = lines.join(u'\n');
        co_return reply;
    }
    // Counts only prompts with the rating prefix, a different opening from the summary one, so
    // summaries never add to it.
    int triagePrompts() const {
        int n = 0;
        for (const QString& p : prompts)
            n += p.startsWith(QStringLiteral("Üniversitenin")) ? 1 : 0;
        return n;
    }
};

// Member order matters: the controller is built on the client and the settings on the store, so
// those come first. The view is declared last and is therefore destroyed before the controller and
// settings it points to.
struct Views : ::testing::Test {
    OisClient client;
    OisController controller{client, nullptr};
    MemoryPreferencesStore prefs;
    SettingsController settings{prefs, SettingsValues{}};
    OisInboxView view;
    void SetUp() override {
        view.setController(&controller);
        view.setSettings(&settings);
    }
    // Sets ratings directly, with no AI call. Every entry gets the same info tag because only the
    // importance varies in these tests. Notifying afterwards tells listeners that the ratings have
    // changed.
    void rate(QHash<qint64, OisImportance> ratings) {
        QHash<qint64, OisTriage> t;
        for (auto it = ratings.cbegin(); it != ratings.cend(); ++it)
            t.insert(it.key(), OisTriage{it.value(), OisTag::info, {}});
        controller.setTriages(t);
        controller.notify();
    }
};

} // namespace

TEST(PortalText, SenderInitials) {
    // The result is the first letter of the first and last words, with case kept: five words give
    // "DY", a single word gives one letter. Extra spaces do not count as words, and a name without
    // any gives "?".
    const struct {
        const char* name;
        const char* initials;
    } cases[] = {
        {"Dr. Öğr. Üyesi Ayşe Yılmaz", "DY"}, {"ali", "a"}, {"", "?"}, {"   ", "?"}, {" Çağrı  Öz ", "ÇÖ"}};
    for (const auto& c : cases)
        EXPECT_EQ(senderInitials(QString::fromUtf8(c.name)), QString::fromUtf8(c.initials)) << c.name;
}

TEST(PortalText, InboxDateLabel) {
    // The fixed "now" makes each form predictable: the same calendar day gives a time, another day
    // of the same year gives day and month, and another year adds the year. Yesterday at 09:00
    // already gets a date, so the calendar day decides.
    const QDateTime now(QDate(2026, 12, 16), QTime(13, 0));
    EXPECT_EQ(inboxDateLabel(std::nullopt, now), "");
    EXPECT_EQ(inboxDateLabel(QDateTime(QDate(2026, 12, 16), QTime(8, 5)), now), "08:05");
    EXPECT_EQ(inboxDateLabel(QDateTime(QDate(2026, 2, 3), QTime(23, 59)), now), QString::fromUtf8("3 Şubat"));
    EXPECT_EQ(inboxDateLabel(QDateTime(QDate(2026, 12, 15), QTime(9, 0)), now),
              QString::fromUtf8("15 Aralık"));
    EXPECT_EQ(inboxDateLabel(QDateTime(QDate(2025, 12, 16), QTime(13, 0)), now),
              QString::fromUtf8("16 Aralık 2025"));
}

TEST(PortalText, SyncOutcome) {
    EXPECT_EQ(syncOutcomeText(std::nullopt, {}), QString::fromUtf8("OİS verileri güncellendi ✔"));
    // An error takes precedence over new results: the exam passed along here is not mentioned.
    EXPECT_EQ(syncOutcomeText(QStringLiteral("OİS oturumu kapanmış. Yeniden bağlan."),
                              {OisExamResult{"MAT101", "Matematik", {}}}),
              QStringLiteral("OİS oturumu kapanmış. Yeniden bağlan."));
    // A result without a course name is listed by its code, hence "FIZ102" beside "Matematik".
    EXPECT_EQ(syncOutcomeText(std::nullopt,
                              {OisExamResult{"MAT101", "Matematik", {}}, OisExamResult{"FIZ102", "", {}}}),
              QString::fromUtf8("📝 Yeni not: Matematik, FIZ102"));
}

TEST_F(Views, SubtitleAndEmptyStates) {
    EXPECT_EQ(view.subtitle(), QString::fromUtf8("Mesajları görmek için OİS'e bağlan."));
    EXPECT_EQ(view.emptyText(), "");
    EXPECT_FALSE(view.showSearch());

    // A missing list and an empty one differ: with no list yet the subtitle is neutral, while a
    // loaded list is counted, and the unread part is dropped at zero.
    EXPECT_EQ(inboxSubtitle(true, std::nullopt), "Gelen kutun");
    EXPECT_EQ(inboxSubtitle(true, inbox(12, 3)), QString::fromUtf8("12 mesaj, 3 okunmamış"));
    EXPECT_EQ(inboxSubtitle(true, inbox(12, 0)), "12 mesaj");

    view.setMessages({});
    EXPECT_EQ(view.emptyText(), QString::fromUtf8("Gelen kutun boş."));
    EXPECT_FALSE(view.showSearch());

    view.setMessages(inbox(3));
    rate({{1, OisImportance::low}});
    view.setOnlyImportant(true);
    EXPECT_EQ(view.emptyText(), QString::fromUtf8("Önemli görünen mesaj yok."));
    // With the filter and a query both leaving nothing, the text about the search wins over the
    // one about importance.
    view.setQuery(QStringLiteral("yok böyle"));
    EXPECT_EQ(view.emptyText(), QString::fromUtf8("Aramana uyan mesaj yok."));
    view.setOnlyImportant(false);
    // The query is trimmed and compared without regard to case, so this finds "Konu 2" alone among
    // the three subjects.
    view.setQuery(QStringLiteral("  konu 2 "));
    EXPECT_EQ(view.emptyText(), "");
    ASSERT_EQ(view.shownMessages().size(), 1);
    EXPECT_EQ(view.shownMessages().first().id, 2);
}

TEST_F(Views, TurkishSearch) {
    // Case folding follows Turkish: "SINAV" becomes "sınav" with a dotless ı, so the dotted
    // "sinav" must not match, while "İ" does fold to "i". The last two rows match through
    // recipients and sender, not the subject.
    const struct {
        const char* subject;
        const char* query;
        bool match;
    } cases[] = {{"SINAV tarihi", "sınav", true},  {"İNGİLİZCE hazırlık", "ingilizce", true},
                 {"SINAV tarihi", "sinav", false}, {"Ödev", "ÖDEV", true},
                 {"Duyuru", "BLM101", true}, // recipients carry the course code
                 {"Duyuru", "ali veli", true}};
    for (const auto& c : cases)
        EXPECT_EQ(inboxMessagePasses(msg(1, QString::fromUtf8(c.subject)), QString::fromUtf8(c.query), false,
                                     true, {}),
                  c.match)
            << c.subject << " / " << c.query;
}

TEST_F(Views, AiControlsFollowRatingsAndSetting) {
    view.setMessages(inbox(12));
    EXPECT_TRUE(view.showAiButton());
    EXPECT_EQ(view.aiButtonLabel(), QString::fromUtf8("Yapay zekâyla önemlileri bul"));
    EXPECT_FALSE(view.showChip());
    EXPECT_TRUE(view.showNote());

    QHash<qint64, OisImportance> ratings;
    // Ten of the twelve are rated, three of them high, so the button offers the remaining 2 and
    // the chip counts 3. Medium ratings do not count as very important.
    for (int i = 1; i <= 10; ++i)
        ratings.insert(i, i <= 3 ? OisImportance::high : OisImportance::medium);
    rate(ratings);
    EXPECT_EQ(view.aiButtonLabel(), QString::fromUtf8("Yeni 2 mesajı yapay zekâya sor"));
    EXPECT_TRUE(view.showChip());
    EXPECT_EQ(view.chipLabel(), QString::fromUtf8("Sadece çok önemliler (3)"));
    view.setOnlyImportant(true);
    EXPECT_EQ(view.shownMessages().size(), 3);
    EXPECT_FALSE(view.rows().first().toMap().value("triage").isNull());

    // The same hash is extended and passed again, so all twelve are now rated and there is nothing
    // left to ask about.
    ratings.insert(11, OisImportance::low);
    ratings.insert(12, OisImportance::low);
    rate(ratings);
    EXPECT_FALSE(view.showAiButton());
    EXPECT_FALSE(view.showNote());
    EXPECT_TRUE(view.showChip());

    // The setting off: no AI controls, no chips, and the filter is ignored.
    settings.setOisAi(false);
    EXPECT_FALSE(view.showChip());
    EXPECT_EQ(view.shownMessages().size(), 12);
    EXPECT_TRUE(view.rows().first().toMap().value("triage").isNull());
    // The search still works with the AI setting off, although the importance filter set earlier
    // no longer applies.
    view.setQuery(QStringLiteral("Konu 12"));
    EXPECT_EQ(view.shownMessages().size(), 1);
}

TEST_F(Views, ReadMarkStaysInTheScreen) {
    view.setMessages(inbox(3, 2));
    EXPECT_TRUE(view.rows().at(0).toMap().value("unread").toBool());
    view.markRead(1);
    EXPECT_FALSE(view.rows().at(0).toMap().value("unread").toBool());
    EXPECT_TRUE(view.rows().at(1).toMap().value("unread").toBool());
    // The subtitle depends on the controller's connection, not on the messages held by the view,
    // so it still asks the user to connect.
    EXPECT_EQ(view.subtitle(), QString::fromUtf8("Mesajları görmek için OİS'e bağlan."));
}

TEST_F(Views, TriageRunRatesFortyOfFortyFive) {
    FakeAi ai;
    controller.setAi(&ai);
    view.setMessages(inbox(45));

    // One run rates at most 40 messages in a single prompt, so 45 leave 5 for the next run.
    runTask(view.rateTask());
    EXPECT_EQ(ai.triagePrompts(), 1);
    EXPECT_EQ(controller.triages().size(), 40);
    EXPECT_EQ(view.unratedCount(), 5);
    EXPECT_EQ(view.aiButtonLabel(), QString::fromUtf8("Yeni 5 mesajı yapay zekâya sor"));
    EXPECT_TRUE(view.onlyImportant()) << "high ratings switch the filter on";
    // Of the 22 even ids only 20 are rated so far; the two that are still unrated stay hidden by
    // the filter.
    EXPECT_EQ(view.shownMessages().size(), 20);

    runTask(view.rateTask());
    EXPECT_EQ(ai.triagePrompts(), 2);
    EXPECT_EQ(view.unratedCount(), 0);
    // Nothing left: no call.
    runTask(view.rateTask());
    EXPECT_EQ(ai.triagePrompts(), 2);
}

TEST_F(Views, SummaryIsCachedAndShown) {
    FakeAi ai;
    controller.setAi(&ai);
    OisMessageView message;
    message.setController(&controller);
    message.setSettings(&settings);
    message.setMessageData(messageMap(msg(7, QStringLiteral("Vize"))));
    // Without a loaded detail nothing is sent.
    runTask(message.summaryTask());
    EXPECT_TRUE(ai.prompts.isEmpty());
    EXPECT_FALSE(message.showSummaryButton());
    EXPECT_EQ(message.title(), "Vize");
    EXPECT_EQ(message.recipientsLine(), QString::fromUtf8("Kime: BLM101 öğrencileri"));

    OisMessageDetail detail{QStringLiteral("12.03.2026 14:05"), QStringLiteral("Vize 3 Mart'ta."), {}};
    // The summary is requested through the controller with a hand-made detail, and the view then
    // shows it for the same message. The reply's ** marks are gone from the displayed text.
    runTask(controller.summarize(message.message(), detail));
    EXPECT_EQ(ai.prompts.size(), 1);
    EXPECT_EQ(message.summary(), QString::fromUtf8("Özet: Vize 3 Mart'ta."));
    EXPECT_FALSE(message.showSummaryButton());
    runTask(controller.summarize(message.message(), detail));
    EXPECT_EQ(ai.prompts.size(), 1) << "a stored summary is not asked again";

    // Turning the setting off hides even a summary that is already stored.
    settings.setOisAi(false);
    EXPECT_EQ(message.summary(), "");
}

TEST(PortalMessage, DetailBodyAndAttachmentThatCannotOpen) {
    FakePortal portal;
    FakeExamService exams;
    OisClient client{OisClientConfig{portal.base(), &testTrust, {}, {}}};
    ExamPlanClientConfig config;
    config.baseUrl = exams.api();
    config.caCertificates = QList<QSslCertificate>{testTls().ca};
    OisController controller(client, nullptr, std::make_unique<ExamPlanClient>(config));
    // The captcha is fetched before connecting, since the login sends an answer to it. A connect
    // result of nullopt means success; otherwise it holds an error.
    ASSERT_TRUE(runTask(controller.loadCaptcha()).has_value());
    ASSERT_EQ(runTask(controller.connect("2021", "gizli", "dogru")), std::nullopt);

    TempDir dir;
    RefusingOpener opener(QStringLiteral("uygulama yok"));
    OisMessageView view;
    view.setController(&controller);
    view.setOpener(&opener);
    view.setTempRoot(dir.path());
    view.setMessageData(messageMap(msg(5, QStringLiteral("Ödev"))));
    runTask(view.loadTask());
    ASSERT_TRUE(view.detailLoaded()) << view.errorText().toStdString();
    EXPECT_FALSE(view.body().isEmpty());
    ASSERT_FALSE(view.attachmentNames().isEmpty());

    // The index refers to the order of attachmentNames. The opener records the path before
    // refusing, so one entry proves the file got as far as being opened.
    runTask(view.openTask(0));
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_TRUE(QFile::exists(opener.opened.first())) << "a failed opening leaves the file in place";
    // The note itself goes to the window's snack bar (see the screen test).
    EXPECT_EQ(view.errorText(), "");

    // A lecturer's attachment on a file server is listed; a tap on it is refused
    // with its reason and sends nothing anywhere.
    ASSERT_EQ(view.attachmentNames(), (QStringList{QString::fromUtf8("Vize programı.pdf"),
                                                   QString::fromUtf8("kötü.exe"), QStringLiteral("ek")}));
    // Clears the traffic of the login and loading, so the empty list below speaks for this tap
    // alone.
    portal.clearRequests();
    runTask(view.openTask(1));
    EXPECT_EQ(view.errorText(), QString::fromUtf8("Bu bağlantı OİS dışına çıkıyor."));
    EXPECT_TRUE(portal.requests().empty());
    EXPECT_EQ(opener.opened.size(), 1);
    EXPECT_TRUE(controller.connected()) << "the refusal is no lost session";

    // An empty body reads as such and offers no summary.
    OisMessageView empty;
    empty.setController(&controller);
    // The page must be in place before loadTask asks for message 9.
    portal.servePage(QStringLiteral("/sistem/mesaj/goruntule/id/9"), QStringLiteral("message_empty.html"));
    empty.setMessageData(messageMap(msg(9, QString())));
    runTask(empty.loadTask());
    ASSERT_TRUE(empty.detailLoaded());
    EXPECT_EQ(empty.body(), QString::fromUtf8("(Mesaj metni boş)"));
    EXPECT_FALSE(empty.showSummaryButton());
    // The message was built with an empty subject, so the title falls back to a general word.
    EXPECT_EQ(empty.title(), "Mesaj");
}
