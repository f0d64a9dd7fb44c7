// The messages section as a user sees it: panels, the two layouts, a thread
// with day separators, the composer, the message menu and the dialogs.
#include "item_tree.h"
#include "support/backend/chat_server.h"
#include "support/run_task.h"
#include "support/screen/screen_kit.h"

#include "messaging/messaging_controller.h"
#include "messaging/ui/messaging_views.h"
#include "shell/frame/app_root.h"
#include "shell/frame/qml_modules.h"

#include <QMetaObject>
#include <QQuickItem>

#include <gtest/gtest.h>

namespace zv {
namespace {

using test::ChatServer;
using test::itemsNamed;
using test::ScreenKit;

// Gives the server's form of a local time: UTC in ISO format with a trailing "Z". At UTC+3, 09:05
// becomes 06:05Z.
QString stamp(const QDateTime& local) {
    return local.toUTC().toString(Qt::ISODate);
}

class MessagesScreen : public ::testing::Test {
protected:
    void SetUp() override {
        server.installMessages(kit.backend());
        server.insertTime.clear();
    }
    MessagingController& chat() { return *kit.root().chat(); }
    // Signs in over a chat with history in the public room and a direct one.
    void signInWithHistory() {
        // All history is placed relative to the current date, so labels such as "Dün" hold
        // whenever the test runs.
        const QDateTime today(QDate::currentDate(), QTime(9, 5));
        server.addProfile("bora", "Bora", "Kaya", "bora");
        // Changes the profile added last, so it has to stay directly behind Bora's.
        server.profiles.last().insert("badges", QJsonArray{"kurucu"});
        server.addProfile("bahar", "Bahar", "Ak", "bahar");
        // Each row as added, then its time.
        auto at = [&](const QJsonObject&, const QDateTime& time) {
            // The first parameter is unused on purpose: server.add() runs while the arguments are
            // evaluated, so the last stored row is the new one by the time this line sets its
            // time.
            server.messages.last().insert("created_at", stamp(time));
        };
        // The room gets seven messages over three dates: Bora's two, Bahar's one at 10:05
        // yesterday, then Bora's three and the user's own today, the last at 09:08. That gives day
        // separators, groups of several messages and an own newest message to check.
        at(server.add("bora", QJsonValue(), "genel", "Herkese merhaba!"), today.addDays(-2));
        at(server.add("bora", QJsonValue(), "genel", "Vize ne zaman?"), today.addDays(-2).addSecs(60));
        at(server.add("bahar", QJsonValue(), "genel", "Sanırım haftaya."), today.addDays(-1).addSecs(3600));
        at(server.add("bora", QJsonValue(), "genel", "<b>kalın değil</b>"), today);
        at(server.add("bora", QJsonValue(), "genel", "Teşekkürler"), today.addSecs(60));
        at(server.add("bora", QJsonValue(), "genel", "Görüşürüz"), today.addSecs(120));
        // The user's id exists only from here on, so the rows sent by or to the user have to
        // follow.
        me = kit.signIn("ali", {{"first_name", "Ali"}, {"last_name", "Demir"}});
        server.addProfile(me, "Ali", "Demir", "ali");
        at(server.add(me, QJsonValue(), "genel", "Ben de bakıyorum."), today.addSecs(180));
        at(server.add("bahar", me, QJsonValue(), "Notları atar mısın?"),
           QDateTime(QDate::currentDate().addDays(-1), QTime(23, 59)));
        server.installProfiles(kit.backend());
        // Loads again now that all rows and profiles are in place; whatever signing in loaded
        // could not have included them.
        chat().startReload();
        ASSERT_TRUE(kit.waitFor(
            [&] { return chat().state() == ChatState::Ready && chat().isThreadLoaded("room:genel"); }));
    }
    QQuickItem* loadScreen() {
        QQuickItem* page = kit.load(QStringLiteral("Zelvora/Messaging/MessagesScreen.qml"));
        kit.settle(700);
        return page;
    }
    // Null while the list has no such tile, so callers check for that or wait on it.
    QObject* tile(const QString& key) { return kit.findAnywhere(QStringLiteral("conversationTile:") + key); }

    ScreenKit kit;
    ChatServer server;
    QString me;
};

TEST_F(MessagesScreen, SignedOutShowsTheSignInPanel) {
    // Nobody has signed in at this point, so the screen opens on its panel instead of the list.
    loadScreen();
    QQuickItem* panel = kit.findAnywhere(QStringLiteral("signedOutPanel"));
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(kit.findAnywhere(QStringLiteral("infoPanelText"))->property("text").toString(),
              QStringLiteral("Genel sohbet, bölüm odan ve özel mesajlar hesabınla açılır."));
    kit.pictures("messages-signed-out");
}

TEST_F(MessagesScreen, TwoPanesFrom760OfTheTabsWidth) {
    signInWithHistory();
    // One pixel below the limit. The page then stays loaded while the size changes, so the layout
    // has to follow live and not only when it is created.
    kit.resize(QSize(759, 720));
    loadScreen();
    QQuickItem* layout = kit.findAnywhere(QStringLiteral("messagesLayout"));
    ASSERT_NE(layout, nullptr);
    EXPECT_FALSE(layout->property("wide").toBool());
    // In the narrow layout the pane still exists and is merely hidden, which is why its visibility
    // is checked and not its absence.
    EXPECT_FALSE(kit.findAnywhere(QStringLiteral("threadPane"))->isVisible());
    kit.resize(QSize(760, 720));
    kit.settle();
    EXPECT_TRUE(layout->property("wide").toBool());
    EXPECT_TRUE(kit.findAnywhere(QStringLiteral("threadPane"))->isVisible());
    // The width given to the tab counts, not the window's.
    kit.resize(QSize(1280, 720));
    // The window stays at 1280 while the page gets 700, so a layout that measured the window would
    // still be wide.
    kit.item()->setWidth(700);
    kit.settle();
    EXPECT_FALSE(layout->property("wide").toBool());
}

TEST_F(MessagesScreen, ListAndThreadShowTextsPlainAndGrouped) {
    signInWithHistory();
    kit.resize(QSize(1280, 720));
    loadScreen();
    ASSERT_NE(tile("room:genel"), nullptr);
    ASSERT_NE(tile("dm:bahar"), nullptr);
    // Bahar's message is from 23:59 yesterday.
    EXPECT_EQ(tile("dm:bahar")->property("timeLabel").toString(), QStringLiteral("Dün"));
    EXPECT_EQ(tile("room:genel")->property("preview").toString(), QStringLiteral("Sen: Ben de bakıyorum."));

    QList<QQuickItem*> bodies;
    for (QQuickItem* item : itemsNamed(kit.item(), QStringLiteral("messageBody")))
        bodies << item;
    // The check inside the loop proves nothing if no body matches, so this records that the
    // message with the tags was really found, letter for letter.
    bool literal = false;
    for (QQuickItem* b : bodies) {
        if (b->property("text").toString() == QStringLiteral("<b>kalın değil</b>")) {
            literal = true;
            EXPECT_EQ(b->property("textFormat").toInt(), int(Qt::PlainText));
        }
    }
    EXPECT_TRUE(literal);
    // Bora's badge beside his name above his groups; Bahar has none.
    int badgeRows = 0;
    for (QQuickItem* row : itemsNamed(kit.item(), QStringLiteral("senderBadges"))) {
        // Rows without badges to show are hidden, not missing, so they are skipped before the
        // badges are compared.
        if (!row->isVisible())
            continue;
        ++badgeRows;
        EXPECT_EQ(row->property("ordered").toStringList(), QStringList{"kurucu"});
    }
    EXPECT_GE(badgeRows, 1);
    kit.pictures("messages-room");
    // The pictures may leave another size behind, and the steps below need the wide layout with
    // the room open.
    kit.resize(QSize(1280, 720));
    kit.settle();

    // The direct conversation: a message from Bahar arrives while the room
    // is open and counts as unread until her conversation is opened.
    ASSERT_TRUE(kit.waitFor([&] { return !kit.backend().joinedTopics().isEmpty(); }));
    ASSERT_GT(
        kit.backend().pushInsert("public", "messages", server.add("bahar", me, QJsonValue(), "Orada mısın?")),
        0);
    ASSERT_TRUE(kit.waitFor([&] { return chat().totalUnread() == 1; })) << chat().totalUnread();
    ASSERT_TRUE(kit.click(QStringLiteral("conversationTile:dm:bahar")));
    ASSERT_TRUE(kit.waitFor([&] { return chat().isThreadLoaded("dm:bahar"); }));
    kit.settle(400);
    EXPECT_EQ(chat().totalUnread(), 0);
    QQuickItem* status = kit.findAnywhere(QStringLiteral("threadStatus"));
    ASSERT_NE(status, nullptr);
    // Nothing in this test brings Bahar online.
    EXPECT_EQ(status->property("text").toString(), QStringLiteral("Çevrimdışı"));
    kit.pictures("messages-direct");
}

TEST_F(MessagesScreen, ALongThreadBuildsOnlyTheRowsOnScreen) {
    // Added before signing in. With the seven room messages of the history the thread has 257.
    for (int i = 0; i < 250; ++i)
        server.add("bora", QJsonValue(), "genel", QStringLiteral("mesaj %1").arg(i));
    signInWithHistory();
    // Each round loads one older page until none is left, so the list below has the whole thread
    // to draw from.
    while (chat().canLoadOlder("room:genel"))
        test::runTask(chat().loadOlder("room:genel"));
    ASSERT_GT(chat().threadOf("room:genel").size(), 250);
    kit.resize(QSize(1280, 720));
    loadScreen();
    QQuickItem* list = kit.findAnywhere(QStringLiteral("messageList"));
    ASSERT_NE(list, nullptr);
    // A list view parents its built rows to its content item, so the children there show how many
    // rows exist.
    auto* content = list->property("contentItem").value<QQuickItem*>();
    ASSERT_NE(content, nullptr);
    // A row's height is known when it is built: a screenful, not the thread.
    EXPECT_LT(content->childItems().size(), 40);
    // The lower bound keeps an empty list from passing the check above.
    EXPECT_GT(content->childItems().size(), 5);
}

TEST_F(MessagesScreen, NarrowListPushesTheThreadPage) {
    signInWithHistory();
    kit.resize(QSize(600, 800));
    // The whole application is loaded here, not just the screen, because the top bar and the stack
    // that takes the thread page belong to it.
    ASSERT_NE(kit.loadApplication(), nullptr);
    ASSERT_TRUE(kit.click(QStringLiteral("barEntry4")));
    ASSERT_TRUE(kit.waitFor(
        [&] { return kit.findAnywhere(QStringLiteral("conversationTile:dm:bahar")) != nullptr; }));
    kit.settle(700);
    // The narrow top bar names the section; the list does not name it again,
    // but keeps its button. A wide window has no such bar: the list names it.
    QQuickItem* title = kit.findAnywhere(QStringLiteral("messagesTitle"));
    ASSERT_NE(title, nullptr);
    // The title item exists in both layouts, so the check is whether it can be seen.
    EXPECT_FALSE(kit.onScreen(title));
    EXPECT_TRUE(kit.onScreen(kit.findAnywhere(QStringLiteral("newMessageButton"))));
    kit.resize(QSize(1280, 720));
    kit.settle(300);
    EXPECT_TRUE(kit.onScreen(kit.findAnywhere(QStringLiteral("messagesTitle"))));
    kit.resize(QSize(600, 800));
    kit.settle(300);
    ASSERT_TRUE(kit.click(QStringLiteral("conversationTile:dm:bahar")));
    kit.settle(100);
    EXPECT_EQ(chat().selectedKey().value_or(QString()), QStringLiteral("dm:bahar"));
    // In the narrow layout a click selects the conversation and also pushes a page, which may come
    // a moment later.
    ASSERT_TRUE(kit.waitFor([&] { return kit.topPage() != nullptr; }));
    EXPECT_EQ(kit.topPage()->objectName(), QStringLiteral("threadPage"));

    // Loads the page by itself with its key, so that the pictures show the busier room thread.
    kit.load(QStringLiteral("Zelvora/Messaging/ThreadPage.qml"), {{"key", "room:genel"}});
    kit.settle(600);
    kit.pictures("messages-thread-page");
}

TEST_F(MessagesScreen, ComposerSendsOnReturnAndBreaksLinesOnShiftReturn) {
    signInWithHistory();
    kit.resize(QSize(1280, 720));
    loadScreen();
    QQuickItem* field = kit.findAnywhere(QStringLiteral("composerField"));
    ASSERT_NE(field, nullptr);
    QQuickItem* send = kit.findAnywhere(QStringLiteral("sendButton"));
    EXPECT_FALSE(send->isEnabled());
    field->forceActiveFocus();
    // Counted before the first Return. The later check for exactly one more message also shows
    // that Return on the empty field sent nothing.
    const int before = chat().threadOf("room:genel").size();
    kit.key(Qt::Key_Return);
    EXPECT_EQ(field->property("text").toString(), QString());
    kit.type(QStringLiteral("   "));
    EXPECT_FALSE(send->isEnabled());
    // Removes the blanks, which would otherwise stand in front of the text typed next.
    field->setProperty("text", QString());
    kit.type(QStringLiteral("ilk satır"));
    kit.key(Qt::Key_Return, Qt::ShiftModifier);
    kit.type(QStringLiteral("ikinci"));
    EXPECT_EQ(field->property("text").toString(), QStringLiteral("ilk satır\nikinci"));
    kit.key(Qt::Key_Return);
    ASSERT_TRUE(kit.waitFor([&] { return chat().threadOf("room:genel").size() == before + 1; }));
    EXPECT_EQ(chat().threadOf("room:genel").last().body, QStringLiteral("ilk satır\nikinci"));
    // The field is emptied after the send, not necessarily by the time the message appears in the
    // thread, so this has its own wait.
    ASSERT_TRUE(kit.waitFor([&] { return field->property("text").toString().isEmpty(); }));

    // A long paste is cut to the limit, on a whole character: an emoji across it goes whole.
    field->setProperty("text", QString(2500, QLatin1Char('a')));
    EXPECT_EQ(field->property("text").toString().size(), 2000);
    // QString counts UTF-16 units and the emoji takes two. After 1999 letters only its first half
    // would fit into 2000, so the cut falls before it and leaves 1999.
    field->setProperty("text", QString(1999, QLatin1Char('a')) + QString::fromUtf8("😀 sonra"));
    EXPECT_EQ(field->property("text").toString(), QString(1999, QLatin1Char('a')));
}

TEST_F(MessagesScreen, MenuOffersReportOnlyForOthersAndCancelSendsNothing) {
    signInWithHistory();
    kit.resize(QSize(1280, 720));
    loadScreen();
    QQuickItem* own = nullptr;
    QQuickItem* other = nullptr;
    for (QQuickItem* b : itemsNamed(kit.item(), QStringLiteral("messageBubble"))) {
        // The named item sits inside the message's row; the "own" property and the menu belong to
        // its parent.
        QQuickItem* bubble = b->parentItem();
        if (bubble->property("own").toBool())
            own = bubble;
        else if (!other)
            other = bubble;
    }
    ASSERT_NE(own, nullptr);
    ASSERT_NE(other, nullptr);
    QObject* ownReport = test::menuEntry(kit, own, QStringLiteral("menuReport"));
    // The entry exists in the menu of an own message too and is only hidden, so a missing entry
    // must not pass for a hidden one.
    ASSERT_NE(ownReport, nullptr);
    EXPECT_FALSE(ownReport->property("visible").toBool());
    // Closes the first menu, so that it cannot cover the second or take its click.
    kit.key(Qt::Key_Escape);
    kit.settle(300);

    QObject* otherReport = test::menuEntry(kit, other, QStringLiteral("menuReport"));
    ASSERT_NE(otherReport, nullptr);
    EXPECT_TRUE(otherReport->property("visible").toBool());
    kit.picture("messages-menu");
    kit.resize(QSize(1280, 720));
    // Chosen as a person chooses it: the menu closes, the dialog opens alone.
    auto* reportItem = qobject_cast<QQuickItem*>(otherReport);
    ASSERT_NE(reportItem, nullptr);
    ASSERT_TRUE(kit.click(reportItem));
    kit.settle(400);
    ASSERT_NE(kit.findAnywhere(QStringLiteral("reportReason")), nullptr);
    EXPECT_FALSE(kit.onScreen(reportItem)) << "the menu stays open over the dialog";
    // Typed without a click into the field, so the dialog has to give it focus when it opens.
    kit.type(QStringLiteral("hakaret"));
    // Wide only: on a narrow window the thread pane, and its question, go.
    kit.picture("messages-report");
    // Cleared just before cancelling, so a report found below could only come from the button.
    kit.backend().clearRequests();
    ASSERT_TRUE(kit.click(QStringLiteral("reportCancel")));
    kit.settle(400);
    EXPECT_TRUE(kit.backend().requestsTo("POST", "/rest/v1/rpc/report_message").isEmpty());
}

TEST_F(MessagesScreen, NewMessageDialogOpensTheChosenConversation) {
    signInWithHistory();
    // Cem joins after the history was loaded and has no messages, so only the search can bring him
    // up.
    server.addProfile("cem", "Cem", "Yıldız", "cem");
    kit.resize(QSize(1280, 720));
    loadScreen();
    ASSERT_TRUE(kit.click(QStringLiteral("newMessageButton")));
    kit.settle(300);
    ASSERT_NE(kit.findAnywhere(QStringLiteral("userSearchField")), nullptr);
    kit.type(QStringLiteral("c"));
    kit.settle(400);
    // One letter is too short to search, so the dialog must not yet claim that nobody was found.
    EXPECT_FALSE(kit.findAnywhere(QStringLiteral("nobodyFound"))->property("visible").toBool());
    // A name nobody has: the dialog says so.
    kit.type(QStringLiteral("qx"));
    ASSERT_TRUE(kit.waitFor(
        [&] { return kit.findAnywhere(QStringLiteral("nobodyFound"))->property("visible").toBool(); }));
    kit.pictures("messages-new-message-nobody",
                 [&] { EXPECT_TRUE(kit.onScreen(kit.findAnywhere(QStringLiteral("nobodyFound")))); });
    kit.resize(QSize(1280, 720));
    // The field holds "cqx". Two deletions leave "c", and "em" makes it "cem".
    kit.key(Qt::Key_Backspace);
    kit.key(Qt::Key_Backspace);
    kit.type(QStringLiteral("em"));
    ASSERT_TRUE(kit.waitFor([&] { return kit.findAnywhere(QStringLiteral("userResult:cem")) != nullptr; }));
    kit.settle(200);
    kit.pictures("messages-new-message");
    kit.resize(QSize(1280, 720));
    ASSERT_TRUE(kit.click(QStringLiteral("userResult:cem")));
    ASSERT_TRUE(
        kit.waitFor([&] { return chat().selectedKey().value_or(QString()) == QStringLiteral("dm:cem"); }));
    // The chosen conversation gets its tile although no message has been written in it.
    ASSERT_TRUE(kit.waitFor([&] { return tile("dm:cem") != nullptr; }));
}

// What a failed load shows: the open thread's error on the wide layout, and
// the whole section's panel with its retry when the list itself fails.
TEST_F(MessagesScreen, FailedLoadsShowTheirErrorViews) {
    signInWithHistory();
    kit.setMotion(false);
    kit.resize(QSize(1280, 720));
    loadScreen();
    // Makes a new failing reply for each call, since every queued one answers a single request.
    const auto failing = [] { return test::FakeReply::json(QJsonObject{{"message", "bozuk"}}, 500); };
    // One failure is enough for one thread: the list stays loaded, and the error shows only in the
    // thread pane.
    kit.backend().enqueue("GET", "/rest/v1/messages", failing());
    chat().startReloadThread(QStringLiteral("room:genel"));
    ASSERT_TRUE(kit.waitFor([&] { return kit.onScreen(kit.findAnywhere(QStringLiteral("threadError"))); }));
    // The thread pane is only on a wide window: its two pictures.
    for (const QString& theme : {ScreenKit::lightTheme, ScreenKit::darkTheme}) {
        kit.setTheme(theme);
        kit.picture(QStringLiteral("messages-thread-error"));
    }
    kit.setTheme(ScreenKit::lightTheme);

    // A full reload may ask for messages more than once, so several failures are queued to keep a
    // normal answer from getting in between.
    for (int i = 0; i < 8; ++i)
        kit.backend().enqueue("GET", "/rest/v1/messages", failing());
    chat().startReload();
    ASSERT_TRUE(kit.waitFor([&] { return kit.onScreen(kit.findAnywhere(QStringLiteral("errorPanel"))); }));
    kit.pictures("messages-list-error",
                 [&] { EXPECT_TRUE(kit.onScreen(kit.findAnywhere(QStringLiteral("errorPanel")))); });
}

TEST_F(MessagesScreen, ArrivalsThroughTheFeedRaiseTheBadgeAndShowInTheOpenThread) {
    signInWithHistory();
    kit.resize(QSize(1280, 720));
    loadScreen();
    QJsonObject row = server.add("bahar", me, QJsonValue(), "Yeni bir mesaj");
    // Changes the copy that is pushed, not the row stored on the server. The feed hands the chat
    // this copy, so the time has to be set here.
    row.insert("created_at", stamp(QDateTime::currentDateTime()));
    ASSERT_GT(kit.backend().pushInsert("public", "messages", row), 0);
    // The room is the open thread, so a message from Bahar counts as unread on her tile.
    ASSERT_TRUE(
        kit.waitFor([&] { return tile("dm:bahar") && tile("dm:bahar")->property("unread").toInt() == 1; }));
    QJsonObject inRoom = server.add("bora", QJsonValue(), "genel", "Odadan selam");
    inRoom.insert("created_at", stamp(QDateTime::currentDateTime()));
    ASSERT_GT(kit.backend().pushInsert("public", "messages", inRoom), 0);
    // Searches the item tree afresh on each try, because the row for a new message is built only
    // after it arrives. Gives false if the text has not appeared when the wait ends.
    auto shown = [&](const QString& body) {
        return kit.waitFor([&] {
            for (QQuickItem* b : itemsNamed(kit.item(), QStringLiteral("messageBody"))) {
                if (b->property("text").toString() == body)
                    return true;
            }
            return false;
        });
    };
    EXPECT_TRUE(shown(QStringLiteral("Odadan selam")));

    // A row the feed missed comes with the next poll of the open thread.
    server.add("bahar", QJsonValue(), "genel", "Yoklamayla gelen");
    // Here the stored row itself is changed, because the poll reads it from the server and nothing
    // is pushed.
    server.messages.last().insert("created_at", stamp(QDateTime::currentDateTime()));
    // Runs the poll directly instead of waiting for its timer.
    test::runTask(chat().poll());
    EXPECT_TRUE(shown(QStringLiteral("Yoklamayla gelen")));
}

} // namespace
} // namespace zv
