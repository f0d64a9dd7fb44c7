// The chat page in the real application: consent, an exchange, the error
// card and the input bar's keys.
#include "ai_screen_helpers.h"

#include "shell/frame/qml_modules.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QQmlComponent>

#include <memory>

#include <gtest/gtest.h>

namespace zv {
namespace {

using test::FakeReply;
using test::ScreenKit;

// Works the chat page with real clicks and keys in the application, over a fake backend that
// echoes the last question and counts credits. It follows the page from the sign-in prompt and the
// consent card to an answered question, a refused one, a retry and a fresh start. A separate test
// loads the chat bubble on its own and measures its line spacing against a plain text. Backend
// routes and sign-in are set up before the application loads, so that its first requests already
// find them.
const QString kChat = QStringLiteral("Zelvora/Ai/AiChatScreen.qml");

// The quota starts at 2 of 20 used. Each answer then reports 2 plus the number of questions in the
// conversation: one message gives (1 + 1) / 2 = 1, so 3 used, and three messages give 2, so 4
// used.
void serveChat(ScreenKit& kit) {
    kit.backend().route(
        QStringLiteral("POST"), QStringLiteral("/rest/v1/rpc/chat_quota"), [](const test::RecordedRequest&) {
            return FakeReply::json(QJsonObject{{QStringLiteral("used"), 2}, {QStringLiteral("limit"), 20}});
        });
    kit.backend().route(
        QStringLiteral("POST"), QStringLiteral("/functions/v1/ai-chat"), [](const test::RecordedRequest& r) {
            const QJsonArray messages =
                QJsonDocument::fromJson(r.body).object().value(QStringLiteral("messages")).toArray();
            const QString last = messages.last().toObject().value(QStringLiteral("content")).toString();
            // The tags in the reply are there to show that an answer is displayed as plain text.
            return FakeReply::json(
                QJsonObject{{QStringLiteral("reply"),
                             QStringLiteral("Cevap: ") + last + QStringLiteral(" <b>kalın değil</b>")},
                            {QStringLiteral("used"), 2 + int(messages.size() + 1) / 2},
                            {QStringLiteral("limit"), 20}});
        });
}

// The top of each line of a text item, from its second line on, less the one above.
QList<qreal> lineSteps(QQuickItem* text, const QList<int>& lineStarts) {
    QList<qreal> out;
    qreal above = 0;
    for (int i = 0; i < lineStarts.size(); ++i) {
        QRectF at;
        // Called by name through the meta-object, as positionToRectangle is an invokable method of
        // the QML text item. It gives the cursor's rectangle at a character position, whose top
        // stands for that line.
        QMetaObject::invokeMethod(text, "positionToRectangle", Q_RETURN_ARG(QRectF, at),
                                  Q_ARG(int, lineStarts[i]));
        // The first line only sets the starting height, so three line starts give two steps.
        if (i > 0)
            out << at.y() - above;
        above = at.y();
    }
    return out;
}

// Both speakers' bubbles space their lines at 1.45 times the font's own
// line height, as a plain text of the same font measures it.
TEST(AiChatScreen, BubbleLinesStandOnePointFourFiveApart) {
    ScreenKit kit;
    const QString content = QStringLiteral("Birinci satır\nİkinci satır\nÜçüncü satır");
    // Character positions where the lines begin. "Birinci satır" has 13 characters and a line
    // break, so the second line starts at 14; "İkinci satır" has 12 and a break, which leads to
    // 27. A change to the text has to change these too.
    const QList<int> starts{0, 14, 27};
    for (const bool isUser : {true, false}) {
        ASSERT_NE(kit.load(QStringLiteral("Zelvora/Ai/AiChatBubble.qml"),
                           {{QStringLiteral("content"), content}, {QStringLiteral("isUser"), isUser}}),
                  nullptr);
        QQuickItem* text =
            kit.findAnywhere(isUser ? QStringLiteral("chatUserText") : QStringLiteral("chatAnswerText"));
        ASSERT_NE(text, nullptr);
        // The yardstick is an ordinary TextEdit with the bubble's own font, so the test doesn't
        // depend on which font is installed.
        QQmlComponent plainComponent(&kit.engine());
        plainComponent.setData("import QtQuick\nTextEdit { textFormat: TextEdit.PlainText; width: 600 }",
                               QUrl());
        // The pointer owns the item, since create() hands it to the caller and the parent item set
        // below is only its visual parent. It is declared after the component and so goes before
        // it.
        std::unique_ptr<QQuickItem> plain(qobject_cast<QQuickItem*>(plainComponent.create()));
        ASSERT_NE(plain, nullptr) << plainComponent.errorString().toStdString();
        plain->setProperty("font", text->property("font"));
        plain->setProperty("text", content);
        plain->setParentItem(kit.window().contentItem());
        kit.settle();
        const QList<qreal> natural = lineSteps(plain.get(), starts);
        const QList<qreal> spaced = lineSteps(text, starts);
        ASSERT_EQ(spaced.size(), 2);
        for (int i = 0; i < spaced.size(); ++i) {
            // A step of zero would mean that the plain text was not laid out in lines, and the
            // division below would say nothing.
            ASSERT_GT(natural[i], 0) << isUser;
            // A ratio, so it holds for any font size: a natural step of 20 should become 29, give
            // or take 0.6.
            EXPECT_NEAR(spaced[i] / natural[i], 1.45, 0.03)
                << (isUser ? "user " : "answer ") << i << ": " << spaced[i] << " over " << natural[i];
        }
    }
}

TEST(AiChatScreen, SignedOutShowsTheSignInPrompt) {
    ScreenKit kit;
    ASSERT_NE(kit.loadApplication(), nullptr);
    test::push(kit, kChat);
    ASSERT_NE(test::waitForItem(kit, QStringLiteral("aiSignIn")), nullptr);
    kit.pictures(QStringLiteral("ai-chat-signed-out"));
}

TEST(AiChatScreen, WithoutConsentTheGateShowsItsCard) {
    ScreenKit kit;
    // Signed in without consent, so the gate stands in front of the chat.
    kit.signIn(QStringLiteral("ayse"));
    ASSERT_NE(kit.loadApplication(), nullptr);
    test::push(kit, kChat);
    ASSERT_NE(test::waitForItem(kit, QStringLiteral("aiConsentAccept")), nullptr);
    // The question field must not be reachable before consent is given.
    EXPECT_EQ(test::visibleItem(kit, QStringLiteral("chatQuestion")), nullptr);
    kit.pictures(QStringLiteral("ai-chat-consent"));
    ASSERT_TRUE(kit.click(test::visibleItem(kit, QStringLiteral("aiConsentAccept"))));
    // After accepting, the field appears without the page being opened again.
    EXPECT_NE(test::waitForItem(kit, QStringLiteral("chatQuestion")), nullptr);
}

TEST(AiChatScreen, AnExchangeThroughTheInputBar) {
    ScreenKit kit;
    serveChat(kit);
    test::signInWith(kit, QStringLiteral("ayse"), test::consented());
    ASSERT_NE(kit.loadApplication(), nullptr);
    test::push(kit, kChat);
    QQuickItem* field = test::waitForItem(kit, QStringLiteral("chatQuestion"));
    ASSERT_NE(field, nullptr);
    QQuickItem* credits = kit.findAnywhere(QStringLiteral("chatCredits"));
    ASSERT_TRUE(kit.waitFor([&] { return credits->isVisible(); }));
    // 20 allowed less the 2 already used.
    EXPECT_EQ(credits->property("text").toString(), QStringLiteral("Kalan: 18/20"));
    QQuickItem* startOver = kit.findAnywhere(QStringLiteral("chatNew"));
    // With no conversation there is nothing to start over from.
    EXPECT_FALSE(startOver->isEnabled());
    kit.pictures(QStringLiteral("ai-chat-empty"));

    // A chip fills the field and sends nothing.
    ASSERT_TRUE(kit.click(QStringLiteral("chatSuggestion0")));
    // The chip's text ends in a space, so the typed word follows on directly.
    EXPECT_EQ(field->property("text").toString(), QStringLiteral("Bu konuyu bana basitçe anlat: "));
    kit.type(QStringLiteral("integral"));
    // Shift+Return breaks the line; Return alone sends.
    kit.key(Qt::Key_Return, Qt::ShiftModifier);
    kit.type(QStringLiteral("ve türev"));
    EXPECT_EQ(field->property("text").toString(),
              QStringLiteral("Bu konuyu bana basitçe anlat: integral\nve türev"));
    // Tab leaves the question as typed, Shift+Tab comes back to it.
    ASSERT_TRUE(field->hasActiveFocus());
    // Tab has to move the focus and not put a tab character into the question.
    kit.key(Qt::Key_Tab);
    EXPECT_FALSE(field->hasActiveFocus());
    kit.key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(field->hasActiveFocus());
    EXPECT_EQ(field->property("text").toString(),
              QStringLiteral("Bu konuyu bana basitçe anlat: integral\nve türev"));
    // Neither the chip, the line break nor moving the focus may have sent anything so far.
    EXPECT_TRUE(
        kit.backend().requestsTo(QStringLiteral("POST"), QStringLiteral("/functions/v1/ai-chat")).isEmpty());
    kit.key(Qt::Key_Return);
    ASSERT_TRUE(kit.waitFor([&] { return kit.findAnywhere(QStringLiteral("chatAnswerText")) != nullptr; }));
    // The field is emptied once the question has gone out.
    EXPECT_EQ(field->property("text").toString(), QString());
    QQuickItem* answer = kit.findAnywhere(QStringLiteral("chatAnswerText"));
    EXPECT_EQ(answer->property("textFormat").toInt(), 0 /* PlainText */);
    EXPECT_TRUE(answer->property("text").toString().contains(QStringLiteral("<b>kalın değil</b>")));
    // The first answer reports 3 used, so the line drops from 18 to 17 without another quota
    // request being needed.
    EXPECT_TRUE(
        kit.waitFor([&] { return credits->property("text").toString() == QStringLiteral("Kalan: 17/20"); }));
    EXPECT_TRUE(startOver->isEnabled());
    // A blank question sends nothing.
    kit.key(Qt::Key_Return);
    // Leaves time for a wrongly sent request to reach the backend before the requests are counted.
    kit.settle(100);
    EXPECT_EQ(
        kit.backend().requestsTo(QStringLiteral("POST"), QStringLiteral("/functions/v1/ai-chat")).size(), 1);
    kit.pictures(QStringLiteral("ai-chat-conversation"));

    // A failure that another attempt cannot mend: the error card at once.
    kit.backend().enqueue(
        QStringLiteral("POST"), QStringLiteral("/functions/v1/ai-chat"),
        FakeReply::json(QJsonObject{{QStringLiteral("error"), QStringLiteral("Günlük sohbet hakkın bitti.")}},
                        400));
    // The queued 400 is meant for this question; later ones are answered by the standing route
    // again.
    kit.type(QStringLiteral("bir soru daha"));
    kit.key(Qt::Key_Return);
    QQuickItem* card = test::waitForItem(kit, QStringLiteral("chatErrorCard"));
    ASSERT_NE(card, nullptr);
    // The server's own "error" text is shown, not a general message.
    EXPECT_EQ(kit.findAnywhere(QStringLiteral("chatErrorText"))->property("text").toString(),
              QStringLiteral("Günlük sohbet hakkın bitti."));
    kit.pictures(QStringLiteral("ai-chat-error"));
    ASSERT_TRUE(kit.click(QStringLiteral("chatRetry")));
    EXPECT_TRUE(kit.waitFor([&] { return !card->isVisible(); }));
    // Three requests in all: the answered question, the refused one and the retry. The refusal
    // must not have been retried by itself, or the count would be higher.
    EXPECT_TRUE(kit.waitFor([&] {
        return kit.backend()
                   .requestsTo(QStringLiteral("POST"), QStringLiteral("/functions/v1/ai-chat"))
                   .size() == 3;
    }));

    // Starting over is barred while a request is under way, so the button comes back only when the
    // retry is finished.
    ASSERT_TRUE(kit.waitFor([&] { return startOver->isEnabled(); }));
    ASSERT_TRUE(kit.click(startOver));
    EXPECT_NE(test::waitForItem(kit, QStringLiteral("chatEmptyState")), nullptr);
}

} // namespace
} // namespace zv
