// Two people talking through the whole application, each in a window of its
// own over one fake backend: the public room (by the feed and by the poll), a
// report, and a direct conversation started from the new-message dialog,
// read and answered on the other side.
#include "item_tree.h"
#include "support/backend/chat_server.h"
#include "support/run_task.h"
#include "support/screen/screen_kit.h"

#include "messaging/messaging_controller.h"
#include "shell/frame/app_root.h"
#include "shell/frame/qml_modules.h"

#include <QQuickItem>

#include <gtest/gtest.h>

namespace zv {
namespace {

using test::ChatServer;
using test::itemsNamed;
using test::ScreenKit;

constexpr int kMessagesSection = 4;

// The bubble of the message with this body on screen, or null.
QQuickItem* bubbleOf(ScreenKit& kit, const QString& body) {
    for (QQuickItem* text : itemsNamed(kit.window().contentItem(), QStringLiteral("messageBody"))) {
        if (text->property("text").toString() != body || !text->isVisible())
            continue;
        // Up from the text to its MessageBubble.
        for (QQuickItem* up = text; up; up = up->parentItem()) {
            if (up->property("messageId").isValid() && up->property("own").isValid())
                return up;
        }
    }
    return nullptr;
}

class TwoUsers : public ::testing::Test {
protected:
    void SetUp() override {
        server.feedInserts = true;
        server.insertTime.clear();
        server.installMessages(a.backend());
        aliId = a.signIn(QStringLiteral("ali"), {{"first_name", "Ali"}, {"last_name", "Demir"}});
        baharId = b.signIn(QStringLiteral("bahar"), {{"first_name", "Bahar"}, {"last_name", "Ak"}});
        server.addProfile(aliId, "Ali", "Demir", "ali");
        server.addProfile(baharId, "Bahar", "Ak", "bahar");
        server.profiles.last().insert("badges", QJsonArray{"gelistirici"});
        server.installProfiles(a.backend());
        for (ScreenKit* kit : {&a, &b}) {
            chat(*kit).startReload();
            ASSERT_TRUE(kit->waitFor([&] {
                return chat(*kit).state() == ChatState::Ready && chat(*kit).isThreadLoaded("room:genel");
            }));
        }
    }
    static MessagingController& chat(ScreenKit& kit) { return *kit.root().chat(); }
    static QQuickItem* tile(ScreenKit& kit, const QString& key) {
        return kit.findAnywhere(QStringLiteral("conversationTile:") + key);
    }
    // The application on its messages section.
    static void openMessages(ScreenKit& kit) {
        ASSERT_NE(kit.loadApplication(), nullptr);
        ASSERT_TRUE(kit.click(kit.findAnywhere(QStringLiteral("railEntry%1").arg(kMessagesSection))));
        ASSERT_TRUE(kit.waitFor([&] { return tile(kit, QStringLiteral("room:genel")) != nullptr; }));
        kit.settle(600);
    }
    // Types into the open thread's composer and sends with Return.
    static void write(ScreenKit& kit, const QString& text) {
        kit.activate();
        QQuickItem* field = kit.findAnywhere(QStringLiteral("composerField"));
        ASSERT_NE(field, nullptr);
        ASSERT_TRUE(kit.click(field));
        kit.type(text);
        kit.key(Qt::Key_Return);
        ASSERT_TRUE(kit.waitFor([&] { return field->property("text").toString().isEmpty(); }));
    }
    static int railBadge(ScreenKit& kit) {
        QQuickItem* badge = kit.findAnywhere(QStringLiteral("railBadge%1").arg(kMessagesSection));
        return badge ? badge->property("count").toInt() : -1;
    }

    ChatServer server;
    ScreenKit a;
    ScreenKit b{a, ScreenKit::Options{}};
    QString aliId;
    QString baharId;
};

TEST_F(TwoUsers, TalkInThePublicRoomAndInADirectConversation) {
    openMessages(a);
    openMessages(b);

    // The public room is open on both sides; Ali's message reaches Bahar by the feed.
    write(a, QStringLiteral("Herkese merhaba"));
    ASSERT_TRUE(b.waitFor([&] { return bubbleOf(b, QStringLiteral("Herkese merhaba")) != nullptr; }))
        << "the room message did not arrive through the feed";
    EXPECT_EQ(tile(b, "room:genel")->property("preview").toString(),
              QStringLiteral("Ali Demir: Herkese merhaba"));

    // A row the feed never carried comes with the open thread's next poll.
    server.add(aliId, QJsonValue(), "genel", "Yoklamayla gelen");
    server.messages.last().insert("created_at", QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
    test::runTask(chat(b).poll());
    ASSERT_TRUE(b.waitFor([&] { return bubbleOf(b, QStringLiteral("Yoklamayla gelen")) != nullptr; }));

    // Bahar reports Ali's message from its menu, with an empty reason.
    QQuickItem* reported = bubbleOf(b, QStringLiteral("Herkese merhaba"));
    ASSERT_NE(reported, nullptr);
    b.activate();
    QObject* report = test::menuEntry(b, reported, QStringLiteral("menuReport"));
    ASSERT_NE(report, nullptr);
    ASSERT_TRUE(report->property("visible").toBool());
    QMetaObject::invokeMethod(report, "triggered");
    ASSERT_TRUE(b.waitFor([&] { return b.findAnywhere(QStringLiteral("reportSend")) != nullptr; }));
    b.settle(300);
    ASSERT_TRUE(b.click(QStringLiteral("reportSend")));
    ASSERT_TRUE(
        b.waitFor([&] { return !b.backend().requestsTo("POST", "/rest/v1/rpc/report_message").isEmpty(); }));
    const QJsonObject complaint =
        b.backend().lastRequestTo("POST", "/rest/v1/rpc/report_message").json().toObject();
    EXPECT_EQ(complaint.value("why").toString(), QString());
    EXPECT_EQ(complaint.value("mid").toInteger(), reported->property("messageId").toLongLong());

    // Ali starts a direct conversation with Bahar from the new-message dialog.
    a.activate();
    ASSERT_TRUE(a.click(QStringLiteral("newMessageButton")));
    ASSERT_TRUE(a.waitFor([&] { return a.findAnywhere(QStringLiteral("userSearchField")) != nullptr; }));
    a.settle(300);
    a.type(QStringLiteral("bah"));
    const QString result = QStringLiteral("userResult:") + baharId;
    ASSERT_TRUE(a.waitFor([&] { return a.findAnywhere(result) != nullptr; }));
    a.settle(200);
    // Her badge beside her name in the results.
    QQuickItem* badges = nullptr;
    for (QQuickItem* row : itemsNamed(a.findAnywhere(result), QStringLiteral("peerBadges")))
        badges = row;
    ASSERT_NE(badges, nullptr);
    EXPECT_TRUE(badges->isVisible());
    ASSERT_TRUE(a.click(result));
    const QString toBahar = QStringLiteral("dm:") + baharId;
    ASSERT_TRUE(a.waitFor([&] { return chat(a).selectedKey().value_or(QString()) == toBahar; }));
    ASSERT_TRUE(a.waitFor([&] { return chat(a).isThreadLoaded(toBahar); }));
    a.settle(300);
    write(a, QStringLiteral("Notları atar mısın?"));

    // Bahar sees the new conversation with one unread message, also on the rail.
    const QString toAli = QStringLiteral("dm:") + aliId;
    ASSERT_TRUE(b.waitFor([&] { return tile(b, toAli) && tile(b, toAli)->property("unread").toInt() == 1; }))
        << "the direct message did not arrive";
    EXPECT_EQ(tile(b, toAli)->property("title").toString(), QStringLiteral("Ali Demir"));
    EXPECT_EQ(tile(b, toAli)->property("preview").toString(), QStringLiteral("Notları atar mısın?"));
    ASSERT_TRUE(b.waitFor([&] { return railBadge(b) == 1; }));
    QQuickItem* unread = nullptr;
    for (QQuickItem* count : itemsNamed(tile(b, toAli), QStringLiteral("unreadCount")))
        unread = count;
    ASSERT_NE(unread, nullptr);
    EXPECT_EQ(unread->property("text").toString(), QStringLiteral("1"));
    b.pictures(QStringLiteral("messages-two-users-unread"));
    b.resize(QSize(1280, 720));

    // She opens it: the counter goes to zero and the message is there; she answers.
    b.activate();
    ASSERT_TRUE(b.click(tile(b, toAli)));
    ASSERT_TRUE(b.waitFor([&] { return bubbleOf(b, QStringLiteral("Notları atar mısın?")) != nullptr; }));
    EXPECT_EQ(chat(b).totalUnread(), 0);
    ASSERT_TRUE(b.waitFor([&] { return railBadge(b) == 0; }));
    write(b, QStringLiteral("Tabii, akşam atarım."));

    // Ali has the conversation open: the answer shows in his thread, unread stays 0.
    ASSERT_TRUE(a.waitFor([&] { return bubbleOf(a, QStringLiteral("Tabii, akşam atarım.")) != nullptr; }))
        << "the answer did not reach the sender";
    EXPECT_FALSE(bubbleOf(a, QStringLiteral("Tabii, akşam atarım."))->property("own").toBool());
    EXPECT_TRUE(bubbleOf(a, QStringLiteral("Notları atar mısın?"))->property("own").toBool());
    EXPECT_EQ(chat(a).totalUnread(), 0);
    EXPECT_EQ(tile(a, toBahar)->property("preview").toString(), QStringLiteral("Tabii, akşam atarım."));
    a.pictures(QStringLiteral("messages-two-users-answered"));
}

} // namespace
} // namespace zv
