// The chat page's state against a scripted AI service.
#include "ai/ui/ai_chat_model.h"
#include "core/ai/ai_error.h"
#include "support/run_task.h"
#include "support/wait_until.h"

#include <QCoroTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>
#include <variant>

namespace zv {
namespace {

using test::runTask;

using test::waitUntil;

// Checks how the chat page's model handles sending, retrying, credits and a change of account,
// with no network and no real delays. A scripted service stands in for both the chat and the
// credit interface, and a waiter notes the pauses the model asks for without taking them. Tests
// fill the script, run the model's tasks to their end and then compare the conversation with the
// requests recorded. Some tests hold an answer back instead, so that the model can be changed
// while a request is under way.
struct Boom {};

// Answers chat requests from a script: a reply text, an AiError, or a failure
// of another kind. Every answer comes after a turn of the event loop.
class ScriptedChat : public AiChat, public AiChatCredits {
public:
    using Outcome = std::variant<QString, AiError, Boom>;
    // Used up from the front, one outcome per request. Once it is empty each request is answered
    // with "tamam", so tests that don't care about the text can leave it alone.
    std::deque<Outcome> script;
    // Filled on entry, before any waiting, so a request still being held already counts.
    QList<QList<AiChatMessage>> requests;
    QStringList courses;
    AiQuota quota{3, 20, false};
    // While unset, a credit request fails with an AiError.
    std::optional<AiQuota> creditAnswer;
    int creditCalls = 0;
    bool hold = false;

    QCoro::Task<AiChatReply> chat(QList<AiChatMessage> messages, QString course) override {
        requests.append(messages);
        courses.append(course);
        QTimer timer;
        timer.setSingleShot(true);
        // The timer runs at least once, so an answer never arrives within the call itself. While
        // hold is set it polls every 10 ms, and a task run to its end would never finish, so hold
        // has to be cleared first.
        do {
            timer.start(hold ? 10 : 0);
            co_await timer;
        } while (hold);
        // Chosen only after the hold ends, so the script may still be changed while a request
        // waits.
        Outcome next = script.empty() ? Outcome(QStringLiteral("tamam")) : script.front();
        if (!script.empty())
            script.pop_front();
        if (auto* e = std::get_if<AiError>(&next))
            throw *e;
        // Thrown as a std::runtime_error, to take the model's path for failures that are not an
        // AiError.
        if (std::holds_alternative<Boom>(next))
            throw std::runtime_error("cevap bir harita değil");
        AiChatReply reply;
        reply.reply = std::get<QString>(next);
        reply.quota = quota;
        co_return reply;
    }

    QCoro::Task<AiQuota> chatQuota() override {
        // Counted before the first suspension, so a test can read the count right after the model
        // asks.
        ++creditCalls;
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(0);
        co_await timer;
        if (!creditAnswer)
            throw AiError(QStringLiteral("Haklar okunamadı."), false);
        const AiQuota answer = *creditAnswer;
        co_return answer;
    }
};

class RecordingWaiter : public RetryWaiter {
public:
    QList<std::chrono::milliseconds> waits;
    // Finishes at once, so a two second pause costs the test nothing but stays on record.
    QCoro::Task<void> wait(std::chrono::milliseconds duration) override {
        waits.append(duration);
        co_return;
    }
};

struct ChatFixture : ::testing::Test {
    // The service and the waiter are declared before the model and so destroyed after it; the
    // model is given bare pointers to them.
    ScriptedChat service;
    RecordingWaiter waiter;
    QString user = QStringLiteral("u1");
    AiChatModel model;

    void SetUp() override {
        model.setServices(&service, &service, &waiter);
        // Read again whenever the model asks who is signed in, so a test switches accounts by
        // changing the string and calling userMaybeChanged().
        model.setUserSource([this] { return user; });
    }
    // Runs the send to its end, so it must not be used while the service holds its answers.
    void ask(const QString& text) {
        model.setQuestion(text);
        runTask(model.sendTask());
    }
};

TEST_F(ChatFixture, RetryableFailureThenSuccessShowsOneAnswerAndNoCard) {
    service.script = {AiError(QStringLiteral("Zaman aşımı."), true),
                      QStringLiteral("Türev, değişim hızıdır.")};
    // The spaces around the question must be gone from the stored message, as the conversation
    // check shows.
    ask(QStringLiteral("  Türev nedir?  "));
    EXPECT_EQ(service.requests.size(), 2);
    // One failure, one pause of 2000 ms, then the second request. The failed attempt leaves
    // nothing behind, so the conversation is just question and answer.
    EXPECT_EQ(waiter.waits, (QList<std::chrono::milliseconds>{std::chrono::milliseconds(2000)}));
    EXPECT_FALSE(model.hasError());
    EXPECT_FALSE(model.sending());
    ASSERT_EQ(model.conversation().size(), 2);
    EXPECT_EQ(model.conversation()[0], (AiChatMessage{true, QStringLiteral("Türev nedir?")}));
    EXPECT_EQ(model.conversation()[1], (AiChatMessage{false, QStringLiteral("Türev, değişim hızıdır.")}));
}

TEST_F(ChatFixture, FailuresEndInTheErrorCardAfterAtMostOneRetry) {
    struct Case {
        const char* name;
        std::deque<ScriptedChat::Outcome> script;
        int calls;
        int waits;
        QString shown;
    };
    // The number of waits is the number of retries. With two failures the card shows the last one:
    // "birinci" is dropped and "ikinci" stays.
    const QList<Case> cases = {
        {"two retryable",
         {AiError(QStringLiteral("birinci"), true), AiError(QStringLiteral("ikinci"), true)},
         2,
         1,
         QStringLiteral("ikinci")},
        {"not retryable",
         {AiError(QStringLiteral("Hakkın bitti."), false)},
         1,
         0,
         QStringLiteral("Hakkın bitti.")},
        {"retryable then not",
         {AiError(QStringLiteral("a"), true), AiError(QStringLiteral("b"), false)},
         2,
         1,
         QStringLiteral("b")},
        // Not an AiError: the page must not stay busy, and says so.
        {"other failure", {Boom{}}, 1, 0, AiChatModel::genericError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // New objects for each case, since a question left unanswered by one case would otherwise
        // go out with the next.
        ScriptedChat chat;
        RecordingWaiter wait;
        AiChatModel m;
        m.setServices(&chat, &chat, &wait);
        m.setUserSource([] { return QStringLiteral("u1"); });
        chat.script = c.script;
        m.setQuestion(QStringLiteral("soru"));
        runTask(m.sendTask());
        EXPECT_EQ(chat.requests.size(), c.calls);
        EXPECT_EQ(wait.waits.size(), c.waits);
        EXPECT_FALSE(m.sending());
        EXPECT_EQ(m.error(), std::optional<QString>(c.shown));
        // The unanswered question stays.
        ASSERT_EQ(m.conversation().size(), 1);
        EXPECT_TRUE(m.conversation()[0].isUser);
    }
}

TEST_F(ChatFixture, EveryRequestCarriesTheWholeConversationInOrder) {
    model.setCourse(QStringLiteral("  MAT101  "));
    for (int i = 1; i <= 4; ++i) {
        service.script = {QStringLiteral("cevap %1").arg(i)};
        ask(QStringLiteral("soru %1").arg(i));
    }
    ASSERT_EQ(service.requests.size(), 4);
    const QList<AiChatMessage>& fourth = service.requests[3];
    // Three finished exchanges give six messages and the new question makes seven. Even places are
    // questions: index 4 is "soru 3", 5 is "cevap 3" and 6 is "soru 4".
    ASSERT_EQ(fourth.size(), 7);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(fourth[i].isUser, i % 2 == 0) << i;
        EXPECT_EQ(fourth[i].content, i % 2 == 0 ? QStringLiteral("soru %1").arg(i / 2 + 1)
                                                : QStringLiteral("cevap %1").arg(i / 2 + 1))
            << i;
    }
    // The course is trimmed like the question.
    EXPECT_EQ(service.courses[0], QStringLiteral("MAT101"));
}

TEST_F(ChatFixture, BlankQuestionsAndSendsWhileBusyAreIgnored) {
    model.setQuestion(QStringLiteral("   \n\t "));
    runTask(model.sendTask());
    EXPECT_TRUE(service.requests.isEmpty());
    // The ignored text stays in the field exactly as typed.
    EXPECT_EQ(model.question(), QStringLiteral("   \n\t "));

    service.hold = true;
    model.setQuestion(QStringLiteral("ilk"));
    // The task runs up to its first suspension right away, so the model is busy before the event
    // loop turns. It is kept in a variable to be finished further down.
    auto first = model.sendTask();
    EXPECT_TRUE(model.sending());
    EXPECT_FALSE(model.canStartOver());
    model.setQuestion(QStringLiteral("ikinci"));
    // Both calls must do nothing while the first question is out: the text stays in the field and
    // the conversation keeps its one message.
    model.send();
    model.newConversation();
    EXPECT_EQ(model.question(), QStringLiteral("ikinci"));
    EXPECT_EQ(model.conversation().size(), 1);
    service.hold = false;
    runTask(std::move(first));
    EXPECT_EQ(service.requests.size(), 1);
    EXPECT_TRUE(model.canStartOver());
    model.newConversation();
    EXPECT_TRUE(model.conversation().isEmpty());
}

TEST_F(ChatFixture, RetryLastResendsTheQuestionAndEmptiesTheField) {
    service.script = {AiError(QStringLiteral("Hakkın bitti."), false), QStringLiteral("oldu")};
    ask(QStringLiteral("integral"));
    ASSERT_TRUE(model.hasError());
    model.setQuestion(QStringLiteral("yarım kalan metin"));
    runTask(model.retryLastTask());
    // Retrying throws away the half-typed text rather than sending it.
    EXPECT_EQ(model.question(), QString());
    EXPECT_FALSE(model.hasError());
    ASSERT_EQ(service.requests.size(), 2);
    // The question is not added a second time: the resent request holds just the one message.
    EXPECT_EQ(service.requests[1].size(), 1);
    EXPECT_EQ(service.requests[1][0].content, QStringLiteral("integral"));
    ASSERT_EQ(model.conversation().size(), 2);
    // After an answer there is nothing to resend.
    runTask(model.retryLastTask());
    EXPECT_EQ(service.requests.size(), 2);
}

TEST_F(ChatFixture, LongQuestionsAreStoredAsTheirFirst4000CodeUnits) {
    const QString emoji = QString::fromUtf8("😀");
    QString text;
    for (int i = 0; i < 2500; ++i)
        text += emoji; // 5000 code units, 2500 characters
    // This limit counts characters, not code units. An emoji takes two units, so 5000 units are
    // 2500 characters, which is under 4000 and passes uncut.
    EXPECT_EQ(AiChatModel::limitText(text, 4000), text);
    ask(text);
    ASSERT_FALSE(model.conversation().isEmpty());
    // Storing cuts by code units instead: 4000 units, which is 2000 of the 2500 emoji.
    EXPECT_EQ(model.conversation()[0].content.size(), 4000);
    EXPECT_EQ(AiChatModel::limitText(QString(5000, QLatin1Char('a')), 4000).size(), 4000);
    EXPECT_EQ(AiChatModel::characterCount(text), 2500);
}

TEST_F(ChatFixture, CreditLine) {
    EXPECT_FALSE(model.quotaKnown());
    struct Case {
        AiQuota quota;
        QString text;
    };
    // What is left is limit less used, 20 - 3 = 17, and never below zero: 25 used of 20 gives 0.
    // An unlimited quota ignores both numbers.
    for (const Case& c : QList<Case>{{{3, 20, false}, QStringLiteral("Kalan: 17/20")},
                                     {{25, 20, false}, QStringLiteral("Kalan: 0/20")},
                                     {{0, 0, false}, QStringLiteral("Kalan: 0/0")},
                                     {{4, 0, true}, QStringLiteral("Sınırsız")}}) {
        service.quota = c.quota;
        ask(QStringLiteral("soru"));
        EXPECT_EQ(model.creditText(), c.text);
    }
}

TEST_F(ChatFixture, CreditsAreAskedOncePerSignedInUser) {
    // The fixture's user had its request at set-up, which failed: the line stays hidden.
    QCoreApplication::processEvents();
    runTask(model.loadQuotaTask());
    EXPECT_FALSE(model.quotaKnown());
    const int calls = service.creditCalls;
    // The same user again brings no new request, even though the earlier ones failed.
    model.userMaybeChanged();
    EXPECT_EQ(service.creditCalls, calls);

    AiChatModel signedOut;
    QString who;
    signedOut.setServices(&service, &service, &waiter);
    // With an empty user id nobody is signed in, so setting the source must not ask for credits.
    signedOut.setUserSource([&who] { return who; });
    EXPECT_FALSE(signedOut.signedIn());
    EXPECT_EQ(service.creditCalls, calls);
    service.creditAnswer = AiQuota{1, 10, false};
    who = QStringLiteral("u2");
    signedOut.userMaybeChanged();
    // The request goes out within the call; only its answer has to be waited for.
    EXPECT_EQ(service.creditCalls, calls + 1);
    ASSERT_TRUE(waitUntil([&] { return signedOut.quotaKnown(); }));
    EXPECT_EQ(signedOut.creditText(), QStringLiteral("Kalan: 9/10"));
}

TEST_F(ChatFixture, AChangeOfUserClearsTheConversationAndDropsLateAnswers) {
    service.creditAnswer = AiQuota{1, 10, false};
    service.script = {AiError(QStringLiteral("x"), false)};
    ask(QStringLiteral("eski hesabın sorusu"));
    ASSERT_TRUE(model.hasError());
    runTask(model.loadQuotaTask());
    ASSERT_TRUE(model.quotaKnown());

    service.hold = true;
    model.setQuestion(QStringLiteral("ikinci soru"));
    // Left hanging on purpose, so that its answer arrives after the account has changed.
    auto late = model.sendTask();
    model.setQuestion(QStringLiteral("yazılmakta olan soru"));
    model.setCourse(QStringLiteral("Eski hesabın dersi"));
    user = QStringLiteral("u2");
    // The new user's credit request now fails, so a known quota further down could only be the old
    // user's.
    service.creditAnswer.reset();
    model.userMaybeChanged();
    EXPECT_TRUE(model.conversation().isEmpty());
    EXPECT_TRUE(model.question().isEmpty());
    EXPECT_TRUE(model.course().isEmpty());
    EXPECT_FALSE(model.hasError());
    EXPECT_FALSE(model.quotaKnown());
    EXPECT_FALSE(model.sending());
    service.hold = false;
    // The script is used up, so the late answer is "tamam". It belongs to the old account and must
    // not appear in the new conversation.
    runTask(std::move(late));
    EXPECT_TRUE(model.conversation().isEmpty());

    // The new account's question goes alone.
    ask(QStringLiteral("yeni hesap"));
    EXPECT_EQ(service.requests.last().size(), 1);
}

} // namespace
} // namespace zv
