/*
 * Runs AiService against a local fake backend and checks both directions: the exact JSON it sends
 * and what it makes of the answers. Most tests queue one reply, run one call to its end and then
 * look at the result or at the AiError it threw. The later tests turn to the network itself, with
 * refused connections, answers that come late or not at all, and transfers cut off midway. Tests
 * that need other settings than the fixture's build their own client and service.
 */
#include "ai/ai_service.h"
#include "core/ai/ai_error.h"
#include "platform/backend/backend_client.h"
#include "platform_pdf/make_pdf.h"
#include "support/backend/fake_backend.h"
#include "support/backend/memory_session_storage.h"
#include "support/run_task.h"
#include "support/temp_dir.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace zv;
using namespace zv::test;

namespace {

// The client keeps a pointer to the storage and the service is built on the client, so the members
// are declared in that order and destroyed in the reverse one.
class AiServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here makes GoogleTest skip the test body, so no test runs against a
        // server that is not listening.
        ASSERT_TRUE(fake.isListening());
        client = std::make_unique<BackendClient>(fake.config(), &storage);
        runTask(client->initialize());
        service = std::make_unique<AiService>(*client);
    }

    // Runs a task that is meant to fail and returns its error. If the task succeeds, the test is
    // marked as failed but goes on with an empty error; an exception of another type is not caught
    // here.
    template <typename T> AiError failureOf(QCoro::Task<T> task) {
        try {
            runTask(std::move(task));
        } catch (const AiError& e) {
            return e;
        }
        ADD_FAILURE() << "expected an AiError";
        return AiError({}, false);
    }

    FakeBackend fake;
    MemorySessionStorage storage;
    std::unique_ptr<BackendClient> client;
    std::unique_ptr<AiService> service;
};

// A part that starts at page 7 of the PDF and holds 2 pages. The markers in its text count from 1
// again, so the model's page numbers are relative to the part.
const PdfChunk kChunk{7, 2, "=== Sayfa 1 ===\nbir\n=== Sayfa 2 ===\niki\n"};

} // namespace

TEST_F(AiServiceTest, ChatSendsTheConversationAndReadsReplyAndCredits) {
    // The credits come as a string and as a floating-point number on purpose; both must be read as
    // the whole numbers 3 and 10.
    fake.enqueue("POST", "/functions/v1/ai-chat",
                 FakeReply::json(QJsonObject{{"reply", "Merhaba"}, {"used", "3"}, {"limit", 10.0}}));
    const AiChatReply reply =
        runTask(service->chat({{true, "soru 1"}, {false, "cevap 1"}, {true, "soru 2"}}, QString()));
    EXPECT_EQ(reply.reply, "Merhaba");
    EXPECT_EQ(reply.quota, (AiQuota{3, 10, false}));
    // The whole body is compared, so an extra field would fail as well. The flag of each message
    // becomes the role, true for user and false for assistant, and a null course is sent as an
    // empty string.
    EXPECT_EQ(fake.lastRequestTo("POST", "/functions/v1/ai-chat").json(),
              QJsonDocument::fromJson(R"({"messages":[{"role":"user","content":"soru 1"},
                  {"role":"assistant","content":"cevap 1"},{"role":"user","content":"soru 2"}],"course":""})")
                  .object());
}

TEST_F(AiServiceTest, AnalyzeSendsTheChunkAndReadsItsPages) {
    fake.enqueue(
        "POST", "/functions/v1/ai",
        FakeReply::json(QJsonObject{{"pages", QJsonArray{QJsonObject{{"page", 2}, {"summary", "özet"}}}},
                                    {"formulas", QJsonArray{}},
                                    {"terms", QJsonArray{}},
                                    {"questions", QJsonArray{}}}));
    const AnalysisResult result = runTask(service->analyzeChunk(kChunk, "Fizik 1", CourseKind::sayisal));
    // Page 2 of a part that starts at page 7 is page 8 of the PDF: 7 + 2 - 1.
    EXPECT_EQ(result.pages, (QList<PageSummary>{{8, "özet"}}));
    EXPECT_EQ(fake.lastRequestTo("POST", "/functions/v1/ai").json(),
              (QJsonObject{{"text", kChunk.text}, {"kind", "sayisal"}, {"course", "Fizik 1"}, {"pages", 2}}));
}

// Goes through the real HTTP path, while ai_failures_test.cpp tests the mapping alone. It adds
// bodies that are not JSON or are empty, and successful replies of the wrong shape, which fail
// without a retry.
TEST_F(AiServiceTest, FunctionFailuresMapToTextAndRetryFlag) {
    const struct {
        const char* path;
        FakeReply reply;
        QString message;
        bool retryable;
    } cases[] = {
        {"/functions/v1/ai-chat", FakeReply::json(QJsonObject{{"error", "x"}}, 404),
         "Sunucuda sohbet fonksiyonu (ai-chat) henüz kurulmamış. Bkz. docs/yapay-zeka-sohbet.md", false},
        {"/functions/v1/ai", FakeReply::text("Not Found", 404), "Yapay zekâ hatası (404).", false},
        {"/functions/v1/ai", FakeReply::json(QJsonObject{{"error", "Günlük limit doldu."}}, 429),
         "Günlük limit doldu.", false},
        {"/functions/v1/ai", FakeReply::json(QJsonObject{{"error", "Model meşgul."}}, 503), "Model meşgul.",
         true},
        {"/functions/v1/ai-chat", FakeReply::empty(502), "Yapay zekâ hatası (502).", true},
        {"/functions/v1/ai-chat", FakeReply::json(QJsonObject{{"error", "Oturum bulunamadı."}}, 401),
         "Oturum bulunamadı.", false},
        {"/functions/v1/ai-chat", FakeReply::json(QJsonObject{{"error", "Önce giriş yap."}}, 503),
         "Önce giriş yap.", false},
        {"/functions/v1/ai", FakeReply::json(QJsonObject{{"error", "Model çöktü"}}, 500), "Model çöktü",
         false},
        // A success that is not the promised object.
        {"/functions/v1/ai", FakeReply::json(QJsonArray{1, 2}), "Yapay zekânın cevabı okunamadı.", false},
        {"/functions/v1/ai-chat", FakeReply::json(QJsonObject{{"reply", 5}}),
         "Yapay zekânın cevabı okunamadı.", false},
    };
    for (const auto& c : cases) {
        fake.enqueue("POST", c.path, c.reply);
        // The path decides which call is made, so a new case needs only a path ending in "ai-chat"
        // to run as a chat.
        const AiError e = QString(c.path).endsWith("ai-chat")
                              ? failureOf(service->chat({{true, "s"}}, "Ders"))
                              : failureOf(service->analyzeChunk(kChunk, "Ders", CourseKind::karma));
        EXPECT_EQ(e.message(), c.message) << c.path << " " << c.reply.status;
        EXPECT_EQ(e.retryable(), c.retryable) << c.path << " " << c.reply.status;
    }
}

TEST_F(AiServiceTest, QuotasReadLenientlyAndFailWithoutRetry) {
    // More used than allowed: 12 of 10 is kept as it was sent, but what remains is 0 and not -2.
    fake.enqueue("POST", "/rest/v1/rpc/ai_quota", FakeReply::json(QJsonObject{{"used", 12}, {"limit", 10}}));
    const AiQuota quota = runTask(service->aiQuota());
    EXPECT_EQ(quota, (AiQuota{12, 10, false}));
    EXPECT_EQ(quota.remaining(), 0);
    EXPECT_EQ(fake.lastRequestTo("POST", "/rest/v1/rpc/ai_quota").json(), QJsonObject());

    // Without any numbers in the reply, the flag alone must be enough.
    fake.enqueue("POST", "/rest/v1/rpc/chat_quota", FakeReply::json(QJsonObject{{"unlimited", true}}));
    EXPECT_TRUE(runTask(service->chatQuota()).unlimited);

    fake.enqueue("POST", "/rest/v1/rpc/chat_quota", FakeReply::restError(404, "PGRST202", "Fonksiyon yok"));
    AiError e = failureOf(service->chatQuota());
    EXPECT_EQ(e.message(), "Fonksiyon yok");
    EXPECT_FALSE(e.retryable());

    // A bare number is valid JSON but not an object, so it counts as a failure and not as an empty
    // quota.
    fake.enqueue("POST", "/rest/v1/rpc/ai_quota", FakeReply::json(7));
    EXPECT_FALSE(failureOf(service->aiQuota()).retryable());
}

TEST(AiServiceNetwork, AProcedureThatCannotBeReachedIsNotRetryableAFunctionIs) {
    BackendConfig config;
    // Nothing is expected to listen on this local port, so the connection is refused without any
    // outside network.
    config.url = QUrl("http://127.0.0.1:1");
    config.publishableKey = "sb_publishable_test";
    config.requestTimeout = std::chrono::milliseconds(2000);
    MemorySessionStorage storage;
    BackendClient client(config, &storage);
    runTask(client.initialize());
    AiService service(client);

    // Generic because the two calls return tasks of different types. A task that succeeds yields
    // an error whose text lacks the expected beginning, so the checks below fail.
    auto failure = [](auto task) -> AiError {
        try {
            runTask(std::move(task));
        } catch (const AiError& e) {
            return e;
        }
        return AiError("no failure", false);
    };
    const AiError quota = failure(service.aiQuota());
    EXPECT_TRUE(quota.message().startsWith("Sunucuya ulaşılamadı: ")) << quota.message().toStdString();
    EXPECT_FALSE(quota.retryable());
    const AiError chat = failure(service.chat({{true, "s"}}, ""));
    EXPECT_TRUE(chat.message().startsWith("Sunucuya ulaşılamadı: ")) << chat.message().toStdString();
    EXPECT_TRUE(chat.retryable());
}

// Reading a PDF needs no server: the client has an empty configuration and is not initialized.
TEST(AiServicePdf, ReadsPagesAndRefusesUnopenableFiles) {
    MemorySessionStorage storage;
    BackendConfig config;
    BackendClient client(config, &storage);
    AiService service(client);
    TempDir dir;
    const QString path = dir.file("ders.pdf");
    ASSERT_TRUE(writeTextPdf(path, {"Birinci sayfa", "İkinci sayfa"}));
    const QStringList pages = runTask(service.extractPageTexts(path));
    ASSERT_EQ(pages.size(), 2);
    // Extraction may add line breaks or spaces around the text, so whitespace is evened out before
    // comparing.
    EXPECT_EQ(pages[1].simplified(), "İkinci sayfa");

    try {
        // The file has a PDF header and nothing usable after it, so it fails when it is opened and
        // not because of its name.
        runTask(service.extractPageTexts(dir.write("bozuk.pdf", "%PDF-1.4 bozuk")));
        FAIL() << "a broken file must fail";
    } catch (const AiError& e) {
        EXPECT_EQ(e.message(), "PDF açılamadı (bozuk ya da şifreli olabilir).");
        EXPECT_FALSE(e.retryable());
    }
}

TEST_F(AiServiceTest, AnAnswerThatNeverComesIsAbortedAtTheCallsTimeOut) {
    using namespace std::chrono_literals;
    // Well below the client's own request time-out: the AI's limit is the one that ends it.
    AiService quick(*client, AiService::Timeouts{250ms, 250ms});
    FakeReply hang;
    hang.hang = true;
    fake.enqueue("POST", "/functions/v1/ai", hang);
    QElapsedTimer clock;
    clock.start();
    const AiError analyze = failureOf(quick.analyzeChunk(kChunk, "", CourseKind::karma));
    // Ending sooner than the client's own limit shows that the 250 ms given to the service cut the
    // call off.
    EXPECT_LT(clock.elapsed(), fake.config().requestTimeout.count());
    EXPECT_EQ(analyze.message(), "Yapay zekâ yanıt vermedi.");
    EXPECT_TRUE(analyze.retryable());
    fake.enqueue("POST", "/functions/v1/ai-chat", hang);
    const AiError chat = failureOf(quick.chat({{true, "s"}}, ""));
    EXPECT_EQ(chat.message(), "Yapay zekâ yanıt vermedi, tekrar dene.");
    EXPECT_TRUE(chat.retryable());
}

// The opposite case to the test above: the client gives up after 200 ms, but the answers take 700
// ms. They arrive only if AI calls use the service's longer limits in place of the client's.
TEST(AiServiceTimeouts, ASlowAnswerOutlivesTheClientsOrdinaryTimeOut) {
    using namespace std::chrono_literals;
    FakeBackend fake;
    MemorySessionStorage storage;
    BackendConfig config = fake.config();
    config.requestTimeout = 200ms;
    BackendClient client(config, &storage);
    runTask(client.initialize());
    AiService service(client);
    fake.enqueue("POST", "/functions/v1/ai-chat",
                 FakeReply::json(QJsonObject{{"reply", "geç"}}).delayed(700ms));
    EXPECT_EQ(runTask(service.chat({{true, "s"}}, "")).reply, "geç");
    fake.enqueue("POST", "/functions/v1/ai",
                 FakeReply::json(QJsonObject{{"pages", QJsonArray{}}}).delayed(700ms));
    EXPECT_NO_THROW(runTask(service.analyzeChunk(kChunk, "", CourseKind::karma)));
}

// A reply that breaks off must be reported as a server that could not be reached, not as an answer
// that could not be read. The retry flag still depends on the kind of call: true for the two
// functions, false for the quota.
TEST_F(AiServiceTest, ABrokenTransferIsANetworkFailureOfTheAi) {
    struct Case {
        const char* name;
        QString path;
        FakeReply whole;
        // A function and not a finished task, because a task runs only once and each cut needs a
        // new request.
        std::function<QCoro::Task<void>()> call;
        bool retryable;
    };
    // Gives tasks with different results one common type so they fit in the same list. An
    // exception passes through the co_await unchanged.
    const auto done = [](auto task) -> QCoro::Task<void> { co_await std::move(task); };
    const QList<Case> cases = {
        {"chat", "/functions/v1/ai-chat", FakeReply::json(QJsonObject{{"reply", "Merhaba"}}),
         [&] {
             return done(service->chat({{true, "s"}}, ""));
         },
         true},
        {"analysis", "/functions/v1/ai", FakeReply::json(QJsonObject{{"pages", QJsonArray{}}}),
         [&] { return done(service->analyzeChunk(kChunk, "", CourseKind::karma)); }, true},
        {"quota", "/rest/v1/rpc/chat_quota", FakeReply::json(QJsonObject{{"used", 1}}),
         [&] { return done(service->chatQuota()); }, false},
    };
    for (const Case& c : cases) {
        // Wrong outcomes are counted and the last one is kept, so a case reports once and not for
        // every cut.
        int wrong = 0;
        QString last;
        // Calls back for one way of cutting the reply after another. The cut itself is not looked
        // at, since the outcome must be the same for all of them.
        fake.everyCut("POST", c.path, c.whole, [&](FakeReply::Cut) {
            try {
                runTask(c.call());
                ++wrong;
                last = "(no failure)";
            } catch (const AiError& e) {
                if (!e.message().startsWith("Sunucuya ulaşılamadı: ") || e.retryable() != c.retryable) {
                    ++wrong;
                    last = e.message();
                }
            }
        });
        EXPECT_EQ(wrong, 0) << c.name << ": " << last.toStdString();
        // The same reply, now complete, must succeed. This shows that the failures came from the
        // cuts and that the client still works after them.
        fake.enqueue("POST", c.path, c.whole);
        EXPECT_NO_THROW(runTask(c.call())) << c.name;
    }
}
