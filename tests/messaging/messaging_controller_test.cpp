/*
 * Runs a MessagingController against a fake backend and checks its conversations, threads, unread
 * counts, catch-ups and timers. Adding a row to the chat server only stores it for later reads,
 * while push also sends it over the realtime feed, so a row that is added but not pushed plays a
 * message the feed missed. Many tests begin with start(), which returns once the load and the
 * first catch-up are done, so later requests come from the test's own steps. The timers default to
 * one hour and thus stay out of the way unless a test shortens them.
 */
#include "manual_session.h"
#include "messaging/messaging_controller.h"
#include "support/backend/chat_server.h"
#include "support/backend/signed_in_backend.h"
#include "support/debug_capture.h"

#include <QRegularExpression>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>

using namespace zv;
using namespace zv::test;
using namespace std::chrono_literals;

namespace {

// Keeps the order of the thread, so comparing the result checks order and duplicates as well as
// content.
QList<qint64> ids(const QList<ChatMessage>& messages) {
    QList<qint64> out;
    for (const ChatMessage& m : messages)
        out << m.id;
    return out;
}

QStringList keys(const QList<Conversation>& list) {
    QStringList out;
    for (const Conversation& c : list)
        out << c.key;
    return out;
}

class MessagingControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(b.fake.isListening());
        me = b.userId;
        server.install(b.fake);
        // The fixture adds no other profile, so a sender such as "cem" has no name to show.
        server.addProfile("bora", "Bora", "Kaya");
    }

    // Signs in and waits until the chat is ready with its room threads and the
    // catch-up after the feed's first join has run.
    void start(std::optional<QString> dept = std::nullopt, std::chrono::milliseconds poll = 1h,
               std::chrono::milliseconds presence = 1h) {
        // Signed in before the controller exists, so it finds a user at once and begins its load
        // without waiting for a change of the session.
        session.signIn(me, dept);
        c = std::make_unique<MessagingController>(&service, &session, nullptr, poll, presence);
        ASSERT_TRUE(waitForReady());
        // Both conditions are needed: isCatchingUp() is also false before the catch-up begins, and
        // its request is recorded before the answer has been merged.
        ASSERT_TRUE(waitUntil([&] { return !directCatchUps().isEmpty() && !c->isCatchingUp(); }));
    }
    // The catch-ups of the user's direct messages asked so far.
    QList<RecordedRequest> directCatchUps() const {
        QList<RecordedRequest> out;
        // A catch-up covers the direct messages of all partners and its filter starts with
        // "(sender.eq."; the read of one direct thread starts with "(and(sender.eq." and is left
        // out by this.
        for (const RecordedRequest& r : b.fake.requestsTo("GET", "/rest/v1/messages"))
            if (r.queryValue("room") == "is.null" && r.queryValue("or").startsWith("(sender.eq."))
                out << r;
        return out;
    }
    // The state turns Ready before the room threads have been read, so those are awaited too.
    // Direct threads are not, since they are read when selected and would keep this waiting.
    bool waitForReady() {
        return waitUntil([&] {
            if (c->state() != ChatState::Ready)
                return false;
            for (const Conversation& conv : c->orderedConversations()) {
                if (conv.kind == ConversationKind::Room && !c->isThreadLoaded(conv.key))
                    return false;
            }
            return true;
        });
    }
    // A failed ASSERT leaves only this helper, not the test that called it; the test goes on and
    // fails at its next check.
    void push(const QJsonObject& row) { ASSERT_GT(b.fake.pushInsert("public", "messages", row), 0); }
    // A conversation that does not exist reads as 0, the same as one with nothing unread; a test
    // that cares asks conversation(key) as well.
    int unreadOf(const QString& key) const { return c->conversation(key).value_or(Conversation{}).unread; }

    // The order of the members matters: they are destroyed from the last up, so the controller
    // goes before the session, service and backend that it uses.
    SignedInBackend b;
    QString me;
    MessagingService service{b.client.get()};
    ChatServer server;
    ManualSession session;
    std::unique_ptr<MessagingController> c;
};

TEST_F(MessagingControllerTest, LoadBuildsRoomsAndOnlyTheUsersDirectConversations) {
    server.add("bora", QJsonValue::Null, "genel", "genel oda", 2);
    server.add("bora", QJsonValue::Null, "dept:Bilgisayar", "bölüm", 3);
    server.add(me, "bora", QJsonValue::Null, "selam bora", 5);
    server.add("cem", me, QJsonValue::Null, "selam", 8);
    server.add("x", "y", QJsonValue::Null, "başkasının mesajı", 9); // neither party is the user
    start(QString("Bilgisayar"));

    // Rooms come first, then the direct conversations with the newest message on top: cem with id
    // 8 before bora with id 5.
    EXPECT_EQ(keys(c->orderedConversations()),
              (QStringList{"room:genel", "room:dept:Bilgisayar", "dm:cem", "dm:bora"}));
    EXPECT_EQ(c->conversation("room:dept:Bilgisayar")->title, "Bilgisayar");
    EXPECT_EQ(c->conversation("dm:bora")->title, "Bora Kaya");
    EXPECT_EQ(c->conversation("dm:cem")->title, "…"); // no profile on the server
    EXPECT_EQ(c->conversation("dm:bora")->lastMessage->id, 5);
    // Messages read by the load count as already seen, even the one from cem that the user has not
    // opened.
    EXPECT_EQ(c->totalUnread(), 0);
    EXPECT_EQ(c->selectedKey(), QString("room:genel"));
    EXPECT_EQ(ids(c->threadOf("room:dept:Bilgisayar")), (QList<qint64>{3}));
    EXPECT_EQ(ids(c->threadOf("room:genel")), (QList<qint64>{2}));
    EXPECT_TRUE(c->isFeedOpen());
    // No request for profiles may name the user's own id.
    for (const RecordedRequest& r : b.restGets("profiles"))
        EXPECT_FALSE(r.queryValue("id").contains(me));
    EXPECT_FALSE(c->profileOf(me).has_value());

    // The foreign message arriving live is dropped too.
    push(server.add("x", "y", QJsonValue::Null, "yine", 10));
    // That nothing happens cannot be waited for, so the test gives the feed a fixed time to
    // deliver the row.
    settle(200ms);
    EXPECT_FALSE(c->conversation("dm:x").has_value());
    EXPECT_FALSE(c->conversation("dm:y").has_value());
}

// What was written while the feed was away comes with one query after it joins again:
// a direct message then counts as unread and moves its conversation up.
TEST_F(MessagingControllerTest, MessagesWrittenWhileTheFeedWasAwayArriveAfterItRejoins) {
    server.add(me, "bora", QJsonValue::Null, "selam bora", 5);
    server.add("cem", me, QJsonValue::Null, "selam", 8);
    start();
    ASSERT_TRUE(b.fake.waitForRealtimeFrames("phx_join", 1));
    // The joins so far, so that waiting for one more below cannot be satisfied by the join from
    // before the cut.
    const int joins = int(b.fake.realtimeFrames("phx_join").size());
    b.fake.closeRealtimeConnections();
    server.add("bora", me, QJsonValue::Null, "neredesin?", 20); // never pushed
    server.add("bora", QJsonValue::Null, "genel", "odada", 21);
    server.add("x", "y", QJsonValue::Null, "başkasının", 22);
    ASSERT_TRUE(b.fake.waitForRealtimeFrames("phx_join", joins + 1, 15s));
    ASSERT_TRUE(waitUntil([&] { return unreadOf("dm:bora") == 1 && !c->isCatchingUp(); }));
    const QStringList order = keys(c->orderedConversations());
    // The missed message has id 20 and cem's last one id 8, so bora, second after the load, is now
    // first of the two.
    EXPECT_LT(order.indexOf("dm:bora"), order.indexOf("dm:cem"));
    EXPECT_EQ(ids(c->threadOf("room:genel")), (QList<qint64>{21}));
    EXPECT_EQ(unreadOf("room:genel"), 0) << "the open room counts nothing";
    EXPECT_FALSE(c->conversation("dm:x").has_value());
    // Id 8 was the newest message before the feed was cut, so the catch-up asks for everything
    // above it.
    EXPECT_EQ(directCatchUps().last().queryValue("id"), "gt.8");

    // Merged by id: the same messages again change nothing.
    runTask(c->catchUp());
    EXPECT_EQ(unreadOf("dm:bora"), 1);
    EXPECT_EQ(ids(c->threadOf("room:genel")), (QList<qint64>{21}));
}

// The feed missed a direct message; meanwhile the user's own message in the open room
// (a later id) came in through the send. The catch-up still asks from what the feed last
// brought, not from the newest id on screen, and the direct message arrives.
TEST_F(MessagingControllerTest, ACatchUpIsNotCutOffByAMessageTheFeedDidNotBring) {
    server.add("cem", me, QJsonValue::Null, "selam", 8);
    start();
    server.add("bora", me, QJsonValue::Null, "neredesin?", 20); // never pushed
    runTask(c->send("room:genel", "buradayım"));
    const QList<qint64> sent = ids(c->threadOf("room:genel"));
    ASSERT_EQ(sent.size(), 1);
    // The case needs the sent message to have a later id than the missed one, 20; otherwise asking
    // from the newest id on screen would find it too.
    ASSERT_GT(sent.first(), 20);
    runTask(c->catchUp());
    EXPECT_EQ(directCatchUps().last().queryValue("id"), "gt.8");
    EXPECT_EQ(unreadOf("dm:bora"), 1);
    EXPECT_EQ(ids(c->threadOf("room:genel")), sent);
}

// The first join is refused, then accepted: a direct message and a room message written
// in between (after the load's reads, before any join) come with the catch-up of that
// first successful join.
TEST_F(MessagingControllerTest, WhatCameBeforeTheFirstSuccessfulJoinArrivesAfterIt) {
    server.add("cem", me, QJsonValue::Null, "selam", 8);
    // Set before the controller exists, so that its very first join already meets the refusal.
    b.fake.setJoinRefusal("yoğunluk");
    session.signIn(me);
    c = std::make_unique<MessagingController>(&service, &session, nullptr, 1h, 1h);
    // The chat becomes ready from its reads alone, without a joined feed.
    ASSERT_TRUE(waitForReady());
    ASSERT_TRUE(b.fake.waitForRealtimeFrames("phx_join", 1));
    server.add("bora", me, QJsonValue::Null, "neredesin?", 20); // never pushed
    server.add("bora", QJsonValue::Null, "genel", "odada", 21);
    // An empty text lifts the refusal; the join that then succeeds is a later try of the client,
    // not a call of this test.
    b.fake.setJoinRefusal(QString());
    ASSERT_TRUE(waitUntil([&] { return unreadOf("dm:bora") == 1; }));
    EXPECT_EQ(c->conversation("dm:bora")->title, "Bora Kaya");
    EXPECT_EQ(c->conversation("dm:bora")->lastMessage->id, 20);
    // Looks at the first catch-up, not the last: it must already start from 8, the newest id of
    // the load, to bring 20.
    EXPECT_EQ(directCatchUps().first().queryValue("id"), "gt.8");
    ASSERT_TRUE(waitUntil([&] { return c->threadOf("room:genel").size() == 1; }));
    EXPECT_EQ(ids(c->threadOf("room:genel")), (QList<qint64>{21}));
}

// A laptop wakes after a busy hour: 250 room messages came after a direct message. The
// direct message is read apart from the room, and the room is paged to the end of its
// thread, so neither loses anything.
TEST_F(MessagingControllerTest, ABusyRoomDuringAGapCannotHideADirectMessage) {
    server.add("cem", QJsonValue::Null, "genel", "önce", 5);
    start();
    server.add("bora", me, QJsonValue::Null, "önemli", 10);
    // Collects the ids the thread must end with: 5 from the load, then the 250 that the server
    // numbers itself.
    QList<qint64> room{5};
    for (int i = 0; i < 250; ++i)
        room << server.add("cem", QJsonValue::Null, "genel", QString::number(i)).value("id").toInteger();
    runTask(c->catchUp());
    EXPECT_EQ(unreadOf("dm:bora"), 1);
    EXPECT_EQ(c->conversation("dm:bora")->lastMessage->body, "önemli");
    // Comparing the whole list shows that no page was skipped, repeated or put in the wrong place.
    EXPECT_EQ(ids(c->threadOf("room:genel")), room);
}

// Beyond the catch-up's pages the room starts again from its newest page, so the thread
// shows no hole, says so in the log, and the older messages load as usual.
TEST_F(MessagingControllerTest, ACatchUpPastItsBoundStartsTheRoomAfresh) {
    server.add("cem", QJsonValue::Null, "genel", "önce", 5);
    start();
    // The full reach of a catch-up plus 100, so even after its last page there are room messages
    // it has not read.
    const int gap = MessagingService::kCatchUpPages * MessagingService::kCatchUpLimit + 100;
    QList<qint64> room{5};
    for (int i = 0; i < gap; ++i)
        room << server.add("cem", QJsonValue::Null, "genel", QString::number(i)).value("id").toInteger();
    test::DebugCapture debug;
    runTask(c->catchUp());
    EXPECT_TRUE(debug.lines().contains("Kaçırılan mesajların sınırına gelindi: room:genel"))
        << debug.lines().join('\n').toStdString();
    // Only the newest page is left: id 5, held before the gap, is gone too, because keeping it
    // would leave a hole between it and the page.
    EXPECT_EQ(ids(c->threadOf("room:genel")), room.mid(room.size() - MessagingService::kPageSize));
    EXPECT_TRUE(c->canLoadOlder("room:genel"));
    runTask(c->loadOlder("room:genel"));
    // The older page joins on directly: the thread is now the last two pages' worth of ids without
    // a break.
    EXPECT_EQ(ids(c->threadOf("room:genel")), room.mid(room.size() - 2 * MessagingService::kPageSize));
}

TEST_F(MessagingControllerTest, DepartmentRoomOnlyForANonBlankDepartment) {
    for (const std::optional<QString>& dept : {std::optional<QString>(), std::optional<QString>("  ")}) {
        // The old controller goes before the sign-out, so each case is loaded by a fresh one.
        c.reset();
        session.signOut();
        start(dept);
        EXPECT_EQ(keys(c->orderedConversations()), QStringList{"room:genel"});
    }
}

TEST_F(MessagingControllerTest, SentMessageAppearsOnceAfterEchoFeedAndPoll) {
    start();
    runTask(c->send("room:genel", "  selam herkese \n"));
    // The message is in the thread as soon as the send has finished, before the feed or a poll has
    // brought it.
    const QList<ChatMessage> afterSend = c->threadOf("room:genel");
    ASSERT_EQ(afterSend.size(), 1);
    EXPECT_EQ(afterSend.first().body, "selam herkese");
    // Sends the row that the server stored for the send, so the same id arrives a second time; the
    // poll then reads it a third time.
    push(server.messages.last()); // the feed's echo
    settle(200ms);
    runTask(c->poll());
    EXPECT_EQ(ids(c->threadOf("room:genel")), ids(afterSend));
    EXPECT_EQ(c->totalUnread(), 0);
}

TEST_F(MessagingControllerTest, SendTrimsCutsAndSkipsBlankTexts) {
    start();
    const QString emoji = QString::fromUtf8("😀");
    struct Case {
        QString text;
        qsizetype storedUnits; // -1: nothing sent
    };
    // The limit is 2000 UTF-16 units. In the second case 1999 letters, an emoji of two units and a
    // "c" make 2002; a cut at 2000 would split the emoji, so it is dropped whole and 1999 remain.
    // The last text is empty once trimmed.
    const QList<Case> cases = {
        {QString(2500, 'a'), 2000},
        {QString(1999, 'b') + emoji + "c", 1999},
        {" \n\t ", -1},
    };
    for (const Case& k : cases) {
        // Makes the count of posts below that of this case alone.
        b.fake.clearRequests();
        runTask(c->send("room:genel", k.text));
        const QList<RecordedRequest> posts = b.fake.requestsTo("POST", "/rest/v1/messages");
        if (k.storedUnits < 0) {
            EXPECT_TRUE(posts.isEmpty());
            continue;
        }
        ASSERT_EQ(posts.size(), 1);
        const QString body = posts.first().json().toObject().value("body").toString();
        EXPECT_EQ(body.size(), k.storedUnits);
        EXPECT_FALSE(body.back().isHighSurrogate());
    }
    // A direct conversation names the recipient and no room.
    const ChatProfile bora = ChatProfile::fromJson(server.profiles.first());
    // No message with bora exists yet, so the conversation is opened first.
    runTask(c->openDirect(bora));
    runTask(c->send("dm:bora", "naber"));
    const QJsonObject sent = b.fake.lastRequestTo("POST", "/rest/v1/messages").json().toObject();
    EXPECT_EQ(sent.value("recipient").toString(), "bora");
    EXPECT_TRUE(sent.value("room").isNull());
}

TEST_F(MessagingControllerTest, SendFailureReachesTheCallerAndAddsNothing) {
    start();
    // The queued reply answers the next post in place of the chat server, which therefore stores
    // nothing.
    b.fake.enqueue("POST", "/rest/v1/messages",
                   FakeReply::restError(403, "42501", "new row violates row-level security policy"));
    EXPECT_EQ(failureOf(c->send("room:genel", "selam")),
              "AppError: new row violates row-level security policy");
    EXPECT_TRUE(c->threadOf("room:genel").isEmpty());
}

TEST_F(MessagingControllerTest, LateCommittedIdsAreMergedInOrder) {
    server.add("bora", QJsonValue::Null, "genel", "ilk", 103);
    start();
    // 105 is committed and delivered before 104.
    const QJsonObject m104 = server.add("bora", QJsonValue::Null, "genel", "dört", 104);
    // Takes the row away again but keeps its id, so 104 is given out and not yet readable, like a
    // row whose transaction is still open.
    server.messages.removeLast();
    push(server.add("bora", QJsonValue::Null, "genel", "beş", 105));
    ASSERT_TRUE(waitUntil([&] { return c->threadOf("room:genel").size() == 2; }));
    server.messages.append(m104);
    // 105 is already held, so a poll that asked only for ids above the newest one would miss 104.
    runTask(c->poll());
    EXPECT_EQ(ids(c->threadOf("room:genel")), (QList<qint64>{103, 104, 105}));
    EXPECT_EQ(c->conversation("room:genel")->lastMessage->id, 105);
    // A late id delivered by the feed lands in its place too.
    push(server.add("bora", QJsonValue::Null, "genel", "iki", 102));
    ASSERT_TRUE(waitUntil([&] { return c->threadOf("room:genel").size() == 4; }));
    EXPECT_EQ(ids(c->threadOf("room:genel")), (QList<qint64>{102, 103, 104, 105}));
    // The last message goes by id and not by arrival, so the late 102 does not replace 105 in the
    // list.
    EXPECT_EQ(c->conversation("room:genel")->lastMessage->id, 105);
}

TEST_F(MessagingControllerTest, UnreadCounts) {
    start(QString("Fizik"));
    const QString dept = "room:dept:Fizik";
    struct Step {
        const char* what;
        QJsonObject row;
        int genel, deptRoom, bora;
    };
    // These two rows are made ahead so that the same row can be pushed twice; a second push must
    // not raise a count.
    const QJsonObject fromBora = server.add("bora", me, QJsonValue::Null, "dm");
    const QJsonObject inDept = server.add("bora", QJsonValue::Null, "dept:Fizik");
    const QList<Step> steps = {
        {"own message elsewhere", server.add(me, QJsonValue::Null, "dept:Fizik"), 0, 0, 0},
        {"other user's message elsewhere", inDept, 0, 1, 0},
        {"the same message again", inDept, 0, 1, 0},
        {"message in the selected room", server.add("bora", QJsonValue::Null, "genel"), 0, 1, 0},
        {"direct message opens a conversation", fromBora, 0, 1, 1},
        {"the same direct message twice", fromBora, 0, 1, 1},
        {"another direct message", server.add("bora", me, QJsonValue::Null, "dm2"), 0, 1, 2},
    };
    // The steps build on each other: the numbers of each are the counts after all pushes so far,
    // and the total is their sum.
    for (const Step& s : steps) {
        push(s.row);
        // A fixed wait, because several steps change no count and so give nothing to wait for.
        settle(150ms);
        EXPECT_EQ(unreadOf("room:genel"), s.genel) << s.what;
        EXPECT_EQ(unreadOf(dept), s.deptRoom) << s.what;
        EXPECT_EQ(unreadOf("dm:bora"), s.bora) << s.what;
        EXPECT_EQ(c->totalUnread(), s.genel + s.deptRoom + s.bora) << s.what;
    }
    EXPECT_EQ(c->conversation("dm:bora")->title, "Bora Kaya");
    runTask(c->select(dept));
    EXPECT_EQ(unreadOf(dept), 0);
    // The two direct messages from bora remain; only the selected room was cleared.
    EXPECT_EQ(c->totalUnread(), 2);
    // A room that is not in the list changes nothing.
    QSignalSpy spy(c.get(), &MessagingController::changed);
    push(server.add("bora", QJsonValue::Null, "dept:Kimya"));
    settle(150ms);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_FALSE(c->conversation("room:dept:Kimya").has_value());
}

TEST_F(MessagingControllerTest, OlderPagesUntilAnEmptyOne) {
    for (int i = 1; i <= 60; ++i)
        server.add("bora", QJsonValue::Null, "genel", QString::number(i), i);
    start();
    // A page holds 50 messages, so of ids 1 to 60 the load brings 11 to 60.
    ASSERT_EQ(c->threadOf("room:genel").size(), 50);
    EXPECT_EQ(c->threadOf("room:genel").first().id, 11);

    runTask(c->loadOlder("room:genel"));
    EXPECT_EQ(c->threadOf("room:genel").size(), 60);
    EXPECT_EQ(c->threadOf("room:genel").first().id, 1);
    EXPECT_TRUE(c->canLoadOlder("room:genel")); // a short page is not the end yet

    // The second page brought only ids 1 to 10. Only this third read, asking below id 1 and
    // getting nothing, marks the end.
    runTask(c->loadOlder("room:genel"));
    EXPECT_FALSE(c->canLoadOlder("room:genel"));
    EXPECT_EQ(b.restGets("messages").last().queryValue("id"), "lt.1");

    b.fake.clearRequests();
    runTask(c->loadOlder("room:genel"));
    // Once the end is known a further call sends no request at all.
    EXPECT_TRUE(b.restGets("messages").isEmpty());
    EXPECT_EQ(c->threadOf("room:genel").size(), 60);
}

TEST_F(MessagingControllerTest, FailedLoadShowsItsTextAndRetryRecovers) {
    // Queued before the controller exists, so it meets the load's first read of messages.
    b.fake.enqueue("GET", "/rest/v1/messages", FakeReply::restError(500, "XX000", "sunucu hatası"));
    session.signIn(me);
    c = std::make_unique<MessagingController>(&service, &session, nullptr, 1h, 1h);
    ASSERT_TRUE(waitUntil([&] { return c->state() == ChatState::Error; }));
    EXPECT_EQ(c->error(), QString("sunucu hatası"));
    EXPECT_FALSE(c->isFeedOpen());
    EXPECT_FALSE(c->areTimersRunning());
    // The queued error was used up by the first load, so this one is answered by the chat server.
    runTask(c->reload());
    EXPECT_EQ(c->state(), ChatState::Ready);
}

TEST_F(MessagingControllerTest, ThreadFailureIsKeptPerConversation) {
    server.add("bora", me, QJsonValue::Null, "dm", 4);
    start();
    // Queued after start(), so the load is unharmed and the error meets the read that selecting
    // the conversation causes.
    b.fake.enqueue("GET", "/rest/v1/messages", FakeReply::restError(500, "XX000", "okunamadı"));
    runTask(c->select("dm:bora"));
    EXPECT_EQ(c->threadErrorOf("dm:bora"), QString("okunamadı"));
    EXPECT_FALSE(c->isThreadLoaded("dm:bora"));
    runTask(c->reloadThread("dm:bora"));
    EXPECT_FALSE(c->threadErrorOf("dm:bora").has_value());
    EXPECT_EQ(ids(c->threadOf("dm:bora")), (QList<qint64>{4}));
    // A direct thread is both directions of one pair; the one argument fills both places of %1.
    EXPECT_EQ(b.restGets("messages").last().queryValue("or"),
              QString("(and(sender.eq.%1,recipient.eq.bora),and(sender.eq.bora,recipient.eq.%1))").arg(me));
}

// A sign-out or user switch at any await of a load leaves one feed and one
// pair of timers (for the new user) or none.
TEST_F(MessagingControllerTest, SessionChangesDuringEachAwaitOfALoad) {
    server.add("bora", me, QJsonValue::Null, "dm", 4);
    // The second user has a conversation with bora as well, under the same key but with id 6,
    // which tells the two users' data apart.
    server.add("bora", "ikinci", QJsonValue::Null, "dm2", 6);
    struct Case {
        const char* slow;
        const char* path;
        bool switchUser; // else sign out
    };
    const QList<Case> cases = {
        {"recent", "/rest/v1/messages", true},    {"profiles", "/rest/v1/profiles", true},
        {"thread", "/rest/v1/messages", true},    {"recent", "/rest/v1/messages", false},
        {"profiles", "/rest/v1/profiles", false}, {"thread", "/rest/v1/messages", false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.slow) + (k.switchUser ? " switch" : " sign-out"));
        c.reset();
        session.signOut();
        // The feed of the case before must be gone, or its topic would be counted in this one.
        ASSERT_TRUE(waitUntil([&] { return b.fake.joinedTopics().isEmpty(); }));
        server.slow = k.slow;
        b.fake.clearRequests();
        session.signIn(me);
        c = std::make_unique<MessagingController>(&service, &session, nullptr, 1h, 1h);
        // The recent read and the thread read use the same path, so a change during the thread
        // read has to wait for the second request.
        const int before = k.slow == QString("thread") ? 1 : 0; // the recent read comes first
        ASSERT_TRUE(b.fake.waitForRequests("GET", k.path, before + 1));
        if (k.switchUser) {
            session.signIn("ikinci");
            ASSERT_TRUE(waitForReady());
            settle(600ms); // the first load's slow answers arrive and must be dropped
            EXPECT_EQ(c->userId(), QString("ikinci"));
            EXPECT_EQ(keys(c->orderedConversations()), (QStringList{"room:genel", "dm:bora"}));
            // Id 4 here would be the first user's message, left behind by the load that was given
            // up.
            EXPECT_EQ(c->conversation("dm:bora")->lastMessage->id, 6);
            EXPECT_TRUE(c->isFeedOpen());
            EXPECT_TRUE(c->areTimersRunning());
            EXPECT_EQ(b.fake.joinedTopics().size(), 1);
            EXPECT_EQ(c->state(), ChatState::Ready);
        } else {
            session.signOut();
            // Long enough for the slowed answer to arrive after the sign-out, which must not bring
            // the chat back.
            settle(600ms);
            EXPECT_EQ(c->state(), ChatState::SignedOut);
            EXPECT_FALSE(c->isFeedOpen());
            EXPECT_FALSE(c->areTimersRunning());
            EXPECT_TRUE(c->orderedConversations().isEmpty());
            EXPECT_TRUE(b.fake.joinedTopics().isEmpty());
        }
        server.slow.clear();
    }
}

TEST_F(MessagingControllerTest, TimersPollAndRefreshPresenceUntilSignOut) {
    server.add("bora", me, QJsonValue::Null, "dm", 4);
    server.online = {"bora"};
    start(std::nullopt, 60ms, 80ms);
    EXPECT_EQ(c->pollInterval(), 60ms);
    ASSERT_TRUE(waitUntil([&] { return c->isOnline("bora"); }));
    ASSERT_TRUE(b.fake.waitForRequests("POST", "/rest/v1/rpc/touch_presence", 3));
    // Counted first, so that two requests more can only come from the timer and not from the load.
    const int polls = b.restGets("messages").size();
    ASSERT_TRUE(b.fake.waitForRequests("GET", "/rest/v1/messages", polls + 2));
    // A message that the feed missed arrives with the next poll.
    server.add("cem", QJsonValue::Null, "genel", "kaçan", 50);
    ASSERT_TRUE(waitUntil([&] { return c->threadOf("room:genel").size() == 1; }));

    session.signOut();
    EXPECT_FALSE(c->areTimersRunning());
    // A poll already on the wire may still land; only new requests count.
    settle(100ms);
    b.fake.clearRequests();
    settle(300ms);
    EXPECT_TRUE(b.fake.requests().isEmpty());
}

TEST_F(MessagingControllerTest, TeardownWhileSignedOutDoesNotNotify) {
    c = std::make_unique<MessagingController>(&service, &session, nullptr, 1h, 1h);
    EXPECT_EQ(c->state(), ChatState::SignedOut);
    QSignalSpy spy(c.get(), &MessagingController::changed);
    // The state asked for is the one it already has, and the sign-out below does emit the
    // session's signal; neither may be passed on as a change.
    c->teardown(ChatState::SignedOut);
    session.signOut();
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(MessagingControllerTest, SearchLeavesOutTheUserAndPresenceFailuresAreSwallowed) {
    server.profiles.append(QJsonObject{{"id", me}, {"username", "ali"}});
    start();
    // The queued reply returns bora and the user whatever the search asks for, so it is the
    // controller that must leave the user out.
    b.fake.enqueue("GET", "/rest/v1/profiles",
                   FakeReply::json(QJsonArray{server.profiles.first(), server.profiles.last()}));
    const QList<ChatProfile> found = runTask(c->searchUsers("al"));
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.first().id, "bora");

    b.fake.enqueue("POST", "/rest/v1/rpc/go_offline", FakeReply::restError(500, "XX000", "kapalı"));
    // Going offline hides its failure from the caller, while a refused report, below, has to reach
    // the user with the server's text.
    EXPECT_NO_THROW(runTask(c->leavePresence()));
    b.fake.enqueue("POST", "/rest/v1/rpc/report_message",
                   FakeReply::restError(400, "P0002", "Mesaj bulunamadı."));
    ChatMessage m;
    m.id = 3;
    EXPECT_EQ(failureOf(c->reportMessage(m, "spam")), "AppError: Mesaj bulunamadı.");
}

TEST_F(MessagingControllerTest, DisposeClosesTheFeedAndTimers) {
    start();
    c->dispose();
    EXPECT_FALSE(c->isFeedOpen());
    EXPECT_FALSE(c->areTimersRunning());
    // The controller counts the feed as closed at once, but the server learns of it a little
    // later.
    ASSERT_TRUE(waitUntil([&] { return b.fake.joinedTopics().isEmpty(); }));
    QSignalSpy spy(c.get(), &MessagingController::changed);
    // A disposed controller still exists, so this shows that it no longer answers to its session.
    session.signOut();
    EXPECT_EQ(spy.count(), 0);
}

} // namespace
