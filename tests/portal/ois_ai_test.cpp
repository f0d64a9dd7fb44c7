/*
 * Runs the portal controller's AI rating and summarising of messages against a fake backend, from
 * the prompt sent to the record left in the encrypted box. A test builds a Harness, scripts the
 * backend's chat reply, runs the controller's coroutine to its end, then compares the return
 * value, the controller's state and the stored JSON. The prompt helpers read ids back out of the
 * recorded request, so a scripted reply can answer exactly what was asked. Replies must be queued
 * or routed before the controller is called.
 */
#include "ai/ai_service.h"
#include "platform/backend/backend_client.h"
#include "platform/prefs/memory_preferences_store.h"
#include "platform/securestore/secure_store.h"
#include "portal/ois_controller.h"
#include "storage/secure_box.h"
#include "storage/zlv_core_binding.h"
#include "support/backend/fake_backend.h"
#include "support/backend/memory_session_storage.h"
#include "support/memory_secure_store.h"
#include "support/run_task.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>

using namespace zv;
using namespace zv::test;
using namespace std::chrono_literals;

namespace {

const QString kChat = QStringLiteral("/functions/v1/ai-chat");

// Ids run from 1 to count, so inbox(45) holds 1 to 45 and inbox(7).last() has id 7. The course
// text carries a teacher's name in brackets, which the first test looks for in the prompt.
QList<OisMessage> inbox(int count) {
    QList<OisMessage> out;
    for (int i = 1; i <= count; ++i)
        out.append(OisMessage{i, QStringLiteral("Hoca %1").arg(i), QStringLiteral("Konu %1").arg(i),
                              QStringLiteral("BLM 101 (Ali Veli)")});
    return out;
}

// The prompt of one recorded AI call.
QString promptOf(const RecordedRequest& r) {
    // Qt's JSON getters give undefined or empty values for absent fields, so a body of another
    // shape yields an empty string and the caller's comparison fails instead of crashing.
    return r.json().toObject().value("messages").toArray().at(0).toObject().value("content").toString();
}

// Ids listed in a triage prompt, in order.
QList<qint64> idsIn(const QString& prompt) {
    // The multiline option lets ^ match at each line start, so a line beginning "12 | " yields 12
    // while lines without a leading number are passed over.
    static const QRegularExpression line(QStringLiteral("^(\\d+) \\| "), QRegularExpression::MultilineOption);
    QList<qint64> ids;
    for (auto it = line.globalMatch(prompt); it.hasNext();)
        ids.append(it.next().captured(1).toLongLong());
    return ids;
}

// An AI that rates every listed message: even ids "yüksek | sınav", odd ones "düşük | duyuru".
FakeReply rateAll(const RecordedRequest& r) {
    // Builds the answer from the ids found in the request, so the number of ratings follows the
    // batch: a prompt listing 41 to 45 gets five lines back.
    QStringList lines;
    for (const qint64 id : idsIn(promptOf(r)))
        lines.append(id % 2 == 0 ? QStringLiteral("%1 | yüksek | sınav | Vize tarihi").arg(id)
                                 : QStringLiteral("%1 | düşük | duyuru | Genel").arg(id));
    return FakeReply::json(QJsonObject{{"reply", lines.join('\n')}, {"used", 1}, {"limit", 10}});
}

// The same text whatever was asked, for cases where the reply itself is under test.
FakeReply replyWith(const QString& text) {
    return FakeReply::json(QJsonObject{{"reply", text}, {"used", 1}, {"limit", 10}});
}

// A signed-in user, the AI over the fake backend, and a portal controller
// with a real SecureBox.
struct Harness {
    // Declaration order matters here: members are built top to bottom and destroyed in reverse.
    // The client needs the fake's config, the AI needs the client, and the controller needs the
    // portal and the box, so each must stand below what it uses.
    FakeBackend fake;
    MemorySessionStorage session;
    BackendClient client{fake.config(), &session};
    AiService ai{client};
    ZlvCore core;
    MemoryPreferencesStore prefs;
    MemorySecureStore keychain;
    // Opened synchronously inside the initialiser, which is why prefs, keychain and core are
    // declared above it.
    std::unique_ptr<SecureBox> box = runTask(openSecureBox(prefs, keychain, core));
    OisClient portal;
    OisController controller{portal, box.get()};
    // Counts the controller's changed signals. Tests set it to zero just before a call that must
    // stay silent.
    int notifications = 0;

    Harness() {
        runTask(client.initialize());
        fake.addUser(QStringLiteral("ali@test.local"), QStringLiteral("parola-1"));
        fake.addUser(QStringLiteral("ayse@test.local"), QStringLiteral("parola-2"));
        signIn(QStringLiteral("ali@test.local"), QStringLiteral("parola-1"));
        // The user is passed as a callback, so the id is looked up when asked for and a later
        // sign-in shows through. This lambda and the next capture this, so a harness must stay
        // where it was built.
        controller.setAi(&ai, [this] { return client.currentUserId(); });
        QObject::connect(&controller, &OisController::changed, [this] { ++notifications; });
    }
    void signIn(const QString& email, const QString& password) {
        runTask(client.signInWithPassword(email, password));
    }
    // The stored record as the box holds it now, or an empty object when there is none.
    QJsonObject stored() {
        // Gives pending work 50 ms and then flushes the preferences, so that a save still under
        // way is included in what is read.
        settle(50ms);
        runTask(prefs.flush());
        const std::optional<QString> text = box->read(OisController::cacheKey);
        // Text that does not parse as a JSON object also comes back as an empty object.
        return text ? QJsonDocument::fromJson(text->toUtf8()).object() : QJsonObject();
    }
};

} // namespace

// One call rates at most 40 messages and returns how many it rated, so 45 take two calls: 40, then
// 5, then 0 with no request at all.
TEST(OisAi, FortyFiveUnratedAreRatedFortyThenFiveThenNone) {
    Harness h;
    h.fake.route("POST", kChat, rateAll);
    const QList<OisMessage> messages = inbox(45);

    EXPECT_EQ(runTask(h.controller.triage(messages)), 40);
    const RecordedRequest first = h.fake.lastRequestTo("POST", kChat);
    QList<qint64> firstIds;
    for (qint64 i = 1; i <= 40; ++i)
        firstIds.append(i);
    EXPECT_EQ(idsIn(promptOf(first)), firstIds);
    EXPECT_EQ(first.json().toObject().value("course"), QJsonValue(QStringLiteral("OİS mesajları")));
    // Only course codes leave the device, never the teacher's name.
    EXPECT_FALSE(promptOf(first).contains(QStringLiteral("Ali Veli")));
    EXPECT_EQ(h.controller.triages().size(), 40);
    // Id 2 is even, so rateAll answered "2 | yüksek | sınav | Vize tarihi", which is parsed into
    // high, exam and the reason text.
    EXPECT_EQ(h.controller.triages().value(2), (OisTriage{OisImportance::high, OisTag::exam, "Vize tarihi"}));
    EXPECT_FALSE(h.controller.busy());
    EXPECT_EQ(h.stored().value("triage").toObject().size(), 40);

    EXPECT_EQ(runTask(h.controller.triage(messages)), 5);
    // The same full list is passed again, yet the prompt names just the ids that have no rating.
    EXPECT_EQ(idsIn(promptOf(h.fake.lastRequestTo("POST", kChat))), (QList<qint64>{41, 42, 43, 44, 45}));
    EXPECT_EQ(h.controller.triages().size(), 45);
    const QJsonObject stored = h.stored().value("triage").toObject();
    EXPECT_EQ(stored.size(), 45);
    // The stored form has the short keys i, t and r with English words for importance and tag, not
    // the Turkish words of the reply. Changing these names would affect records already saved.
    EXPECT_EQ(stored.value("44").toObject(),
              (QJsonObject{{"i", "high"}, {"t", "exam"}, {"r", QStringLiteral("Vize tarihi")}}));

    // Everything rated: no call, no busy state.
    h.notifications = 0;
    // Zero means there was nothing to do; a failure gives an empty optional instead, as the next
    // test shows.
    EXPECT_EQ(runTask(h.controller.triage(messages)), 0);
    EXPECT_EQ(h.fake.requestsTo("POST", kChat).size(), 2);
    EXPECT_EQ(h.notifications, 0);
}

TEST(OisAi, FailedTriagesBecomeTheErrorTextAndStoreNothing) {
    struct Case {
        const char* name;
        FakeReply reply;
        QString error;
    };
    // The first reply holds a sentence and a well-formed rating for id 99, but inbox(3) lists 1 to
    // 3, so no line applies. In the second, the backend's own error text reaches the user
    // unchanged.
    const QList<Case> cases = {
        {"no readable line",
         replyWith(QStringLiteral("Bu mesajları değerlendiremiyorum.\n99 | yüksek | sınav | x")),
         QStringLiteral("Yapay zekânın cevabı okunamadı, tekrar dene.")},
        {"credits used up",
         FakeReply::json(QJsonObject{{"error", QStringLiteral("Günlük limit doldu")}}, 429),
         QStringLiteral("Günlük limit doldu")},
    };
    for (const Case& c : cases) {
        Harness h;
        h.fake.enqueue("POST", kChat, c.reply);
        EXPECT_EQ(runTask(h.controller.triage(inbox(3))), std::nullopt) << c.name;
        EXPECT_EQ(h.controller.errorText(), c.error) << c.name;
        EXPECT_FALSE(h.controller.busy()) << c.name;
        EXPECT_TRUE(h.controller.triages().isEmpty()) << c.name;
        EXPECT_TRUE(h.stored().isEmpty()) << c.name;
    }
}

// The summary is cached under the message id, first in the controller and then in the box, so
// three requests for it cost one AI call.
TEST(OisAi, ASummaryIsAskedOnceAndKeptAcrossARestart) {
    Harness h;
    h.fake.enqueue("POST", kChat,
                   replyWith(QStringLiteral("  **Özet:** Vize 12 Kasım'da.\nYapılacaklar: yok ")));
    const OisMessage message = inbox(7).last();
    const OisMessageDetail detail{QString(),
                                  QStringLiteral("Vize 12 Kasım 10:00'da A101'de."),
                                  {OisAttachment{QStringLiteral("liste.pdf"), QString()}}};

    // The reply above with its outer spaces and bold markers removed; the line break between the
    // two parts stays.
    const QString expected = QStringLiteral("Özet: Vize 12 Kasım'da.\nYapılacaklar: yok");
    EXPECT_EQ(runTask(h.controller.summarize(message, detail)), expected);
    const RecordedRequest asked = h.fake.lastRequestTo("POST", kChat);
    EXPECT_EQ(asked.json().toObject().value("course"), QJsonValue(QStringLiteral("OİS mesajı")));
    // The prompt ends with the attachment names and then the unshortened message body.
    EXPECT_TRUE(promptOf(asked).endsWith(QStringLiteral("\nEkler: liste.pdf\nMesaj:\n") + detail.body));
    EXPECT_EQ(h.controller.summaries().value(7), expected);
    EXPECT_EQ(h.stored().value("summaries").toObject().value("7"), QJsonValue(expected));

    // A cached summary makes no call and takes no busy state.
    h.notifications = 0;
    EXPECT_EQ(runTask(h.controller.summarize(message, detail)), expected);
    EXPECT_EQ(h.notifications, 0);

    // Nor after a restart that reads the record back.
    OisClient otherPortal;
    // Stands for the restarted program: a new controller with empty state over the same box.
    // loadFromBox has to run before summarize, or the summary would not be in memory yet.
    OisController restored(otherPortal, h.box.get());
    restored.setAi(&h.ai);
    restored.loadFromBox();
    EXPECT_EQ(runTask(restored.summarize(message, detail)), expected);
    EXPECT_EQ(h.fake.requestsTo("POST", kChat).size(), 1);
}

// Spaces and asterisks clean down to nothing, which counts as an unreadable reply. Nothing is
// cached, so the second request for the same message reaches the AI again.
TEST(OisAi, AnEmptySummaryIsAFailureAndIsAskedAgain) {
    Harness h;
    const OisMessage message = inbox(1).first();
    const OisMessageDetail detail{QString(), QStringLiteral("Ders iptal."), {}};
    h.fake.enqueue("POST", kChat, replyWith(QStringLiteral("  ** **\n ")));
    EXPECT_EQ(runTask(h.controller.summarize(message, detail)), std::nullopt);
    EXPECT_EQ(h.controller.errorText(), QStringLiteral("Yapay zekânın cevabı okunamadı, tekrar dene."));
    EXPECT_TRUE(h.controller.summaries().isEmpty());
    EXPECT_TRUE(h.stored().isEmpty());

    h.fake.enqueue("POST", kChat, replyWith(QStringLiteral("Özet: Ders iptal.")));
    EXPECT_EQ(runTask(h.controller.summarize(message, detail)), QStringLiteral("Özet: Ders iptal."));
    EXPECT_EQ(h.fake.requestsTo("POST", kChat).size(), 2);
}

// A reply belongs to the connection and user that asked for it. If either changes while the call
// is in flight, the result must reach neither memory nor the box.
TEST(OisAi, AResultThatArrivesAfterADisconnectOrAnotherSignInIsDropped) {
    struct Interruption {
        const char* name;
        std::function<void(Harness&)> apply;
    };
    const QList<Interruption> interruptions = {
        {"disconnect", [](Harness& h) { h.controller.disconnect(); }},
        {"another user",
         [](Harness& h) {
             runTask(h.client.signOut());
             h.signIn(QStringLiteral("ayse@test.local"), QStringLiteral("parola-2"));
         }},
    };
    const OisMessageDetail detail{QString(), QStringLiteral("Ödev teslimi cuma."), {}};
    for (const Interruption& interruption : interruptions) {
        for (const bool summary : {false, true}) {
            const std::string name = std::string(interruption.name) + (summary ? " / summary" : " / triage");
            Harness h;
            h.fake.route("POST", kChat,
                         summary ? [](const RecordedRequest&) { return replyWith("Özet: ödev."); }
                                 : FakeHandler(rateAll));
            // The reply is held back so that the interruption surely falls between request and
            // answer. The hold must be set before the controller is called.
            h.fake.hold("POST", kChat);
            // Just one of the two tasks is real in each round; the other is an empty placeholder
            // and must not be awaited.
            auto triage = summary ? QCoro::Task<std::optional<int>>() : h.controller.triage(inbox(4));
            auto summarize = summary ? h.controller.summarize(inbox(1).first(), detail)
                                     : QCoro::Task<std::optional<QString>>();
            // Interrupting before the request has arrived would test a different case, so the
            // round cannot go on without it.
            ASSERT_TRUE(h.fake.waitForRequests("POST", kChat, 1)) << name;
            interruption.apply(h);
            h.fake.releaseHeld("POST", kChat);
            if (summary)
                EXPECT_EQ(runTask(std::move(summarize)), std::nullopt) << name;
            else
                EXPECT_EQ(runTask(std::move(triage)), std::nullopt) << name;
            EXPECT_TRUE(h.controller.triages().isEmpty()) << name;
            EXPECT_TRUE(h.controller.summaries().isEmpty()) << name;
            EXPECT_FALSE(h.controller.busy()) << name;
            // A dropped result is silent. The empty optional alone would look like a failure, so
            // the missing error text is what tells them apart.
            EXPECT_TRUE(h.controller.errorText().isEmpty()) << name;
            // Checks the two parts and not the whole record, so this holds whether the record is
            // gone or remains without them.
            EXPECT_TRUE(h.stored().value("triage").toObject().isEmpty()) << name;
            EXPECT_TRUE(h.stored().value("summaries").toObject().isEmpty()) << name;
        }
    }
}
