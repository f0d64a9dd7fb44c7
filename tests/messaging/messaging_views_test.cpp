// What the messages screens compute: time labels, previews, grouping, the
// thread rows as messages arrive, and the user search.
#include "manual_session.h"
#include "messaging/ui/messaging_views.h"
#include "support/backend/chat_server.h"
#include "support/backend/signed_in_backend.h"

#include <QSignalSpy>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace zv;
using namespace zv::test;
using namespace std::chrono_literals;

namespace {

// The date and time carry no zone, so Qt reads them as local time. Labels and day boundaries in
// these tests therefore compare times in the same zone on every machine.
QDateTime at(int y, int mo, int d, int h, int mi) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi));
}

TEST(TimeLabels, TodayYesterdayAndOlder) {
    // The labels take the current time as an argument, so a fixed one keeps the expected texts
    // independent of the day the test runs.
    const QDateTime now = at(2026, 3, 7, 9, 30);
    struct Case {
        QDateTime time;
        QString list;
        QString separator;
    };
    // Both ends of yesterday, 00:00 and 23:59, give "Dün". 5 March 18:00 is only 39.5 hours before
    // now but two dates back, so it already gets a date. The list label leaves the year out even
    // across a year change, while the separator carries it in both dated cases.
    const Case cases[] = {
        {at(2026, 3, 7, 0, 5), "00:05", "Bugün"},
        {at(2026, 3, 6, 23, 59), "Dün", "Dün"},
        {at(2026, 3, 6, 0, 0), "Dün", "Dün"},
        {at(2026, 3, 5, 18, 0), "5.03", "5 Mart 2026"},
        {at(2025, 12, 31, 8, 0), "31.12", "31 Aralık 2025"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(relativeTimeLabel(c.time, now), c.list) << c.time.toString().toStdString();
        EXPECT_EQ(daySeparatorLabel(c.time, now), c.separator) << c.time.toString().toStdString();
    }
}

TEST(TimeLabels, YesterdayIsTheCalendarDateAcrossADaylightSavingChange) {
    // Half an hour into the first day of summer time plus one: "now minus
    // 24 h" falls on the day before yesterday; the date before does not.
    const QTimeZone berlin("Europe/Berlin");
    // Without zone data for Berlin on the machine the times below would mean nothing, so the test
    // stops here.
    ASSERT_TRUE(berlin.isValid());
    // Summer time began on 29 March 2026, so this is 22:30 UTC on the 29th. Twenty-four hours less
    // is 22:30 UTC on the 28th, which Berlin, still at UTC+1 then, reads as 23:30 on 28 March.
    const QDateTime now(QDate(2026, 3, 30), QTime(0, 30), berlin);
    const QDateTime lateYesterday(QDate(2026, 3, 29), QTime(0, 10), berlin);
    EXPECT_EQ(relativeTimeLabel(lateYesterday, now), "Dün");
    EXPECT_EQ(daySeparatorLabel(lateYesterday, now), "Dün");
}

// Builds a message in the room "genel". The grouping test depends on id, sender and time; the body
// matters only where a preview is read.
ChatMessage message(qint64 id, const QString& sender, const QDateTime& time, const QString& body = "m") {
    ChatMessage m;
    m.id = id;
    m.sender = sender;
    m.room = QStringLiteral("genel");
    m.body = body;
    m.createdAt = time;
    return m;
}

TEST(Grouping, ByDayAndSender) {
    const QList<ChatMessage> oldestFirst = {
        message(1, "bora", at(2026, 3, 6, 23, 50)), message(2, "bora", at(2026, 3, 6, 23, 55)),
        message(3, "bora", at(2026, 3, 6, 23, 58)), message(4, "bora", at(2026, 3, 7, 0, 1)),
        message(5, "me", at(2026, 3, 7, 0, 2)),
    };
    // Expected flags per id. Messages 1 to 3 form one group: its oldest shows the name, its newest
    // the avatar, and 2 and 3 continue it. Message 4 follows 3 by three minutes from the same
    // sender, but midnight lies between, so it opens a day and a group of its own. Message 5
    // changes the sender, not the day. The name and avatar flags follow the group's edges for the
    // user's own message too.
    struct Flags {
        qint64 id;
        bool own, showDay, showName, showAvatar, continuation;
    };
    // Newest first, as drawn from the bottom up.
    const Flags room[] = {
        {5, true, false, true, true, false},  {4, false, true, true, true, false},
        {3, false, false, false, true, true}, {2, false, false, false, false, true},
        {1, false, true, true, false, false},
    };
    // The input runs oldest first and the result newest first, so row 0 is message 5.
    const QList<MessageRow> rows = groupMessages(oldestFirst, true, "me");
    ASSERT_EQ(rows.size(), 5);
    for (int i = 0; i < 5; ++i) {
        const MessageRow& r = rows.at(i);
        const Flags& f = room[i];
        // The id pins the order first; the flags after it mean something only when both sides
        // describe the same message.
        EXPECT_EQ(r.message.id, f.id);
        EXPECT_EQ(r.own, f.own) << f.id;
        EXPECT_EQ(r.showDay, f.showDay) << f.id;
        EXPECT_EQ(r.showName, f.showName) << f.id;
        EXPECT_EQ(r.showAvatar, f.showAvatar) << f.id;
        EXPECT_EQ(r.continuation, f.continuation) << f.id;
    }
    // A direct conversation shows no names or avatars, groups the same way.
    for (const MessageRow& r : groupMessages(oldestFirst, false, "me")) {
        EXPECT_FALSE(r.showName);
        EXPECT_FALSE(r.showAvatar);
    }
    // Row 2 of the reversed list is message 3, which has 2 and 1 before it in its group.
    EXPECT_TRUE(groupMessages(oldestFirst, false, "me").at(2).continuation);
}

// A signed-in chat over the loopback fake.
class ChatViews : public ::testing::Test {
protected:
    // The fake must answer before start() creates the controller. Bora is added first, and a later
    // test relies on that when it edits the first profile.
    void SetUp() override {
        server.install(b.fake);
        server.addProfile("bora", "Bora", "Kaya", "bora");
        server.addProfile("bahar", "Bahar", "Ak", "bahar");
    }
    // Tests add their rows before calling this, because the controller loads during the wait here.
    // The session is signed in before the controller is built on it. Both the ready state and the
    // room's thread are awaited, since tests read that thread straight away.
    void start() {
        session.signIn(b.userId);
        c = std::make_unique<MessagingController>(&service, &session, nullptr, 1h, 1h);
        ASSERT_TRUE(
            waitUntil([&] { return c->state() == ChatState::Ready && c->isThreadLoaded("room:genel"); }));
        // The catch-up after the feed's first join has run too.
        ASSERT_TRUE(waitUntil([&] {
            // The catch-up is recognised among the message requests by its "or" filter on the
            // sender. Having been sent is not enough: it must also have ended, or its answer could
            // still change rows while a test counts them.
            for (const RecordedRequest& r : b.fake.requestsTo("GET", "/rest/v1/messages"))
                if (r.queryValue("or").startsWith("(sender.eq."))
                    return !c->isCatchingUp();
            return false;
        }));
    }

    // The order of these members matters: the service is built from the backend's client, and the
    // controller, declared last, is destroyed first, while the service and session it points to
    // still exist.
    SignedInBackend b;
    MessagingService service{b.client.get()};
    ChatServer server;
    ManualSession session;
    std::unique_ptr<MessagingController> c;
};

TEST_F(ChatViews, PreviewTable) {
    // The arguments are sender, peer, room and body. A room message has a null peer and a direct
    // one a null room, so the second row is the user's "naber" to bahar.
    server.add("bora", QJsonValue(), "genel", "selam <b>herkes</b>");
    server.add(b.userId, "bahar", QJsonValue(), "naber");
    server.add("bora", b.userId, QJsonValue(), "iyi");
    server.add("stranger", QJsonValue(), "genel", "kimim ben");
    start();
    ConversationsView view;
    view.setController(c.get());
    ASSERT_TRUE(waitUntil([&] { return view.rows().rowCount() >= 3; }));
    // Collected by key, so the order in which the list sorts its rows plays no part here.
    QHash<QString, QString> previews;
    for (int i = 0; i < view.rows().rowCount(); ++i)
        previews.insert(view.rows().row(i).value("key").toString(),
                        view.rows().row(i).value("preview").toString());
    EXPECT_EQ(previews.value("dm:bahar"), "Sen: naber");
    EXPECT_EQ(previews.value("dm:bora"), "iyi");
    // The newest room message is from a user nobody has cached, unless the chat fetched it.
    EXPECT_EQ(previews.value("room:genel"), "Biri: kimim ben");

    // A conversation without a last message has its own text, one for a room and another for a
    // direct conversation.
    Conversation empty = Conversation::room("genel", "Genel sohbet");
    EXPECT_EQ(conversationPreview(empty, *c), "Henüz mesaj yok");
    ChatProfile peer;
    peer.id = "x";
    peer.username = "x";
    EXPECT_EQ(conversationPreview(Conversation::direct(peer), *c), "Sohbete başla");
    // Bora's profile is cached, so the preview uses the full name, and the tags in the body stay
    // as typed.
    empty.lastMessage = message(9, "bora", QDateTime::currentDateTime(), "selam <b>herkes</b>");
    EXPECT_EQ(conversationPreview(empty, *c), "Bora Kaya: selam <b>herkes</b>");
}

TEST_F(ChatViews, TilesAndRowsCarryThePeersCachedProfile) {
    // Set before start(), so the loaded profile already has them. The empty badge in the middle
    // must be dropped on the way: three entries go in, and two are expected in the thread and in
    // the search result.
    server.profiles.first().insert("badges", QJsonArray{"gelistirici", "", "kurucu"});
    server.profiles.first().insert("is_admin", true);
    server.add("bora", b.userId, QJsonValue(), "son mesaj");
    server.add("bora", QJsonValue(), "genel", "odada");
    server.add("stranger", QJsonValue(), "genel", "kimim ben");
    start();
    ConversationsView list;
    list.setController(c.get());
    QVariantMap dm;
    for (int i = 0; i < list.rows().rowCount(); ++i) {
        if (list.rows().row(i).value("key") == "dm:bora")
            dm = list.rows().row(i);
    }
    EXPECT_EQ(dm.value("title").toString(), "Bora Kaya");
    EXPECT_EQ(dm.value("initials").toString(), "BK");
    EXPECT_EQ(dm.value("preview").toString(), "son mesaj");

    ChatThread thread;
    thread.setController(c.get());
    thread.setKey("room:genel");
    // The direct message belongs to another thread, so only the two room messages count.
    ASSERT_EQ(thread.model()->rowCount(), 2);
    // Newest first: the sender nobody could fetch, then bora.
    const QModelIndex unknown = thread.model()->index(0, 0);
    EXPECT_EQ(unknown.data(MessageRows::SenderNameRole).toString(), "Kullanıcı");
    EXPECT_EQ(unknown.data(MessageRows::SenderInitialsRole).toString(), "?");
    EXPECT_TRUE(unknown.data(MessageRows::SenderBadgesRole).toStringList().isEmpty());
    EXPECT_FALSE(unknown.data(MessageRows::SenderIsAdminRole).toBool());
    const QModelIndex known = thread.model()->index(1, 0);
    EXPECT_EQ(known.data(MessageRows::SenderNameRole).toString(), "Bora Kaya");
    EXPECT_EQ(known.data(MessageRows::SenderBadgesRole).toStringList(),
              QStringList({"gelistirici", "kurucu"}));
    EXPECT_TRUE(known.data(MessageRows::SenderIsAdminRole).toBool());

    // The search results carry the same profile data for their badge rows.
    UserSearch search;
    search.setController(c.get());
    search.setDebounce(1);
    search.setQuery("bora");
    ASSERT_TRUE(waitUntil([&] { return search.results().size() == 1; }));
    const QVariantMap result = search.results().first().toMap();
    EXPECT_EQ(result.value("badges").toStringList(), QStringList({"gelistirici", "kurucu"}));
    EXPECT_TRUE(result.value("isAdmin").toBool());
}

TEST_F(ChatViews, OlderButtonNeedsFiftyLoadedAndMoreToCome) {
    // One message short of fifty: everything is loaded, so there is nothing older to offer.
    for (int i = 0; i < 49; ++i)
        server.add("bora", QJsonValue(), "genel", QString::number(i));
    start();
    ChatThread thread;
    thread.setController(c.get());
    thread.setKey("room:genel");
    EXPECT_EQ(thread.rows().rowCount(), 49);
    EXPECT_FALSE(thread.showOlder());
}

TEST_F(ChatViews, ThreadRowsAreInsertedAsMessagesArriveAndOlderPagesLoad) {
    // The bodies are "0" to "59". The first load brings the newest fifty, "10" to "59", and leaves
    // ten for the older page.
    for (int i = 0; i < 60; ++i)
        server.add("bora", QJsonValue(), "genel", QString::number(i));
    start();
    ChatThread thread;
    thread.setController(c.get());
    thread.setKey("room:genel");
    ASSERT_EQ(thread.rows().rowCount(), 50);
    EXPECT_TRUE(thread.showOlder());
    // Attached after the first load, so the spies count only what the send and the older pages do
    // to the model.
    QSignalSpy resets(thread.model(), &QAbstractItemModel::modelReset);
    QSignalSpy inserts(thread.model(), &QAbstractItemModel::rowsInserted);

    runTask(c->send("room:genel", "yeni"));
    ASSERT_EQ(thread.rows().rowCount(), 51);
    EXPECT_EQ(thread.rows().at(0).message.body, "yeni");
    ASSERT_EQ(inserts.size(), 1);
    // Argument 1 of rowsInserted is the first new row. A sent message goes in at 0, because the
    // model runs newest first.
    EXPECT_EQ(inserts.at(0).at(1).toInt(), 0);

    runTask(c->loadOlder("room:genel"));
    EXPECT_EQ(thread.rows().rowCount(), 61);
    EXPECT_EQ(thread.rows().at(60).message.body, "0");
    ASSERT_EQ(inserts.size(), 2);
    // The ten older messages go in behind the 51 rows already there, at index 51, which makes 61
    // with "0" last.
    EXPECT_EQ(inserts.at(1).at(1).toInt(), 51);
    // A reset would make a view throw away its rows and its place in the list, so both changes
    // must arrive as inserts.
    EXPECT_EQ(resets.size(), 0);

    // An empty older page ends the button.
    runTask(c->loadOlder("room:genel"));
    EXPECT_FALSE(thread.showOlder());
}

TEST_F(ChatViews, SendTrimsAndKeepsQuietOnBlankText) {
    start();
    ChatThread thread;
    thread.setController(c.get());
    thread.setKey("room:genel");
    QSignalSpy finished(&thread, &ChatThread::sendFinished);
    thread.send("   \n ");
    EXPECT_FALSE(thread.sending());
    thread.send("  merhaba \n");
    // The flag is up as soon as send() returns, before any answer, and this is what makes the next
    // call a no-op.
    EXPECT_TRUE(thread.sending());
    thread.send("ikinci"); // ignored while the first runs
    ASSERT_TRUE(waitUntil([&] { return finished.size() == 1; }));
    EXPECT_TRUE(finished.at(0).at(0).toBool());
    // The thread began empty, so a single message shows that neither the blank text nor "ikinci"
    // went out.
    EXPECT_EQ(c->threadOf("room:genel").size(), 1);
    EXPECT_EQ(c->threadOf("room:genel").last().body, "merhaba");
}

TEST_F(ChatViews, ReportSendsTheReasonAsTyped) {
    server.add("bora", QJsonValue(), "genel", "kötü söz");
    start();
    ChatThread thread;
    thread.setController(c.get());
    thread.setKey("room:genel");
    QSignalSpy finished(&thread, &ChatThread::reportFinished);
    const qint64 id = thread.rows().at(0).message.id;
    b.fake.clearRequests();
    // An empty reason is accepted and still sends a report.
    thread.report(id, "");
    ASSERT_TRUE(waitUntil([&] { return finished.size() == 1; }));
    EXPECT_EQ(finished.at(0).at(1).toString(), "Şikayetin yöneticilere iletildi.");
    thread.report(id, "  hakaret ");
    ASSERT_TRUE(waitUntil([&] { return finished.size() == 2; }));
    QStringList reasons;
    for (const RecordedRequest& r : b.fake.requests()) {
        if (r.path.endsWith("report_message"))
            reasons << r.json().toObject().value("why").toString();
    }
    // The reason goes out untrimmed, unlike the text of a message, and the empty one is sent as an
    // empty string.
    EXPECT_EQ(reasons, QStringList({"", "  hakaret "}));
}

TEST_F(ChatViews, SearchWaitsForTheLastKeystrokeAndDropsStaleAnswers) {
    start();
    UserSearch search;
    search.setController(c.get());
    search.setDebounce(60);
    // Signing in may have fetched profiles already, so the checks below compare with this count.
    const int before = server.profileRequests;

    search.setQuery("b");
    // Well past the 60 ms debounce, so a request for the single letter would have gone out by now.
    // None does, and an unsearched text must not claim that nobody was found.
    settle(150ms);
    EXPECT_EQ(server.profileRequests, before);
    EXPECT_FALSE(search.nobodyFound());

    // No events are processed between these calls, so each replaces the last before the delay can
    // end, and only "baha" is searched.
    search.setQuery("ba");
    search.setQuery("bah");
    search.setQuery("baha");
    // Both flags must be down: just after setQuery() no request runs yet, so busy() alone could
    // end the wait too early.
    ASSERT_TRUE(waitUntil([&] { return !search.pending() && !search.busy(); }));
    EXPECT_EQ(server.profileRequests, before + 1);
    ASSERT_EQ(search.profiles().size(), 1);
    EXPECT_EQ(search.profiles().at(0).id, "bahar");

    // An answer to a text that has changed since is dropped, also when it
    // comes after the answer to the newer text: "bo" finds two users, "bor" one.
    server.addProfile("bolat", "Bolat", "Er", "bolat");
    // Only the search for "bo" is to be held back. The test waits until it is running, then lifts
    // the delay so that "bor" is answered first.
    server.slow = "profiles";
    search.setQuery("bo");
    ASSERT_TRUE(waitUntil([&] { return search.busy(); }));
    server.slow.clear();
    search.setQuery("bor");
    ASSERT_TRUE(waitUntil([&] { return !search.busy() && !search.pending(); }));
    settle(600ms); // the slow answer to "bo" has come by now
    // Had the late answer to "bo" been taken, bora and bolat would both be listed.
    ASSERT_EQ(search.profiles().size(), 1);
    EXPECT_EQ(search.profiles().at(0).id, "bora");

    search.setQuery("zz");
    ASSERT_TRUE(waitUntil([&] { return !search.busy() && !search.pending(); }));
    EXPECT_TRUE(search.nobodyFound());
}

// A search that fails says only that it failed, never "Kimse bulunamadı." beside it.
TEST_F(ChatViews, AFailedSearchSaysOnlyThatItFailed) {
    start();
    UserSearch search;
    search.setController(c.get());
    search.setDebounce(1);
    // Queued after start(), so that none of its requests uses up the reply. There is just one, so
    // the second search gets the fake's normal answer.
    b.fake.enqueue("GET", "/rest/v1/profiles", FakeReply::restError(500, "XX000", "arama yapılamadı"));
    search.setQuery("zz");
    ASSERT_TRUE(waitUntil([&] { return !search.pending() && !search.busy() && !search.error().isEmpty(); }));
    EXPECT_EQ(search.error(), "arama yapılamadı");
    EXPECT_FALSE(search.nobodyFound());
    // The next search runs and finds nobody: that it says.
    search.setQuery("zzz");
    ASSERT_TRUE(waitUntil([&] { return !search.pending() && !search.busy(); }));
    EXPECT_TRUE(search.error().isEmpty());
    EXPECT_TRUE(search.nobodyFound());
}

TEST_F(ChatViews, ChoosingAKnownPeerSelectsTheExistingConversation) {
    server.add("bora", b.userId, QJsonValue(), "iyi");
    start();
    // Taken before the choice: the message above has already created "dm:bora", and choosing its
    // peer must not add a second conversation.
    const int conversations = c->orderedConversations().size();
    UserSearch search;
    search.setController(c.get());
    search.setDebounce(1);
    search.setQuery("bora");
    ASSERT_TRUE(waitUntil([&] { return search.profiles().size() == 1; }));
    QSignalSpy chosen(&search, &UserSearch::chosen);
    search.choose(0);
    ASSERT_TRUE(waitUntil([&] { return chosen.size() == 1; }));
    EXPECT_EQ(chosen.at(0).at(0).toString(), "dm:bora");
    EXPECT_EQ(c->selectedKey().value_or(""), "dm:bora");
    EXPECT_EQ(c->orderedConversations().size(), conversations);
}

} // namespace
