/*
 * Checks the chat records and the messaging service from both sides: how JSON rows become values,
 * and what requests the service sends to a fake backend. The record tests parse hand-built rows
 * directly. The service tests first queue or route a reply, then run a task to completion, and
 * finally compare the result and the recorded request. A reply has to be in place before the call
 * that consumes it, and the recorded query is what proves filtering, since the canned replies
 * ignore it. The later tests cover failure texts, the realtime insert feed and broken transfers.
 */
#include "messaging/messaging_service.h"
#include "platform/backend/realtime.h"
#include "support/backend/signed_in_backend.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace zv;
using namespace zv::test;

namespace {

using Items = QList<QPair<QString, QString>>;

// Builds a complete, valid message row. Recipient and room are QJsonValue so that a test can pass
// Null for the side that does not apply. The id goes in as a double, which is exact for whole
// numbers up to 2^53.
QJsonObject row(qint64 id, const QString& sender, const QJsonValue& recipient, const QJsonValue& room,
                const QString& body = QStringLiteral("merhaba")) {
    return QJsonObject{{"id", double(id)},       {"sender", sender},
                       {"recipient", recipient}, {"room", room},
                       {"body", body},           {"created_at", "2026-03-01T09:15:30.123456+00:00"}};
}

TEST(ChatRecords, MessageFromRow) {
    const ChatMessage m = ChatMessage::fromJson(row(7, "u1", QJsonValue::Null, "genel"));
    EXPECT_EQ(m.id, 7);
    EXPECT_EQ(m.sender, "u1");
    EXPECT_FALSE(m.recipient.has_value());
    EXPECT_EQ(m.room, QString("genel"));
    // The row carries microseconds but QDateTime holds milliseconds, so .123456 becomes 123.
    // Comparing in UTC keeps the result independent of the time zone of the machine, while the
    // next check pins that the stored value is in local time.
    EXPECT_EQ(m.createdAt.toUTC(), QDateTime(QDate(2026, 3, 1), QTime(9, 15, 30, 123), Qt::UTC));
    EXPECT_EQ(m.createdAt.timeSpec(), Qt::LocalTime);

    // A null created_at is not refused: the message takes the current time. The clock is read
    // before and after parsing, with one second of slack on each side.
    QJsonObject noTime = row(8, "u1", "u2", QJsonValue::Null);
    noTime.insert("created_at", QJsonValue::Null);
    const QDateTime before = QDateTime::currentDateTime();
    const ChatMessage n = ChatMessage::fromJson(noTime);
    EXPECT_GE(n.createdAt, before.addSecs(-1));
    EXPECT_LE(n.createdAt, QDateTime::currentDateTime().addSecs(1));
}

TEST(ChatRecords, RowsBreakingTheContractAreRefused) {
    // Each pair spoils one key of an otherwise valid row, so a throw can only come from that key.
    // A text id is refused even if it looks numeric, and 1e300 and -1e19 lie outside the qint64
    // range of about ±9.22e18. An unreadable time throws, unlike a null one.
    const QList<std::pair<const char*, QJsonValue>> breaks = {
        {"id", "12"}, {"id", 1e300}, {"id", -1e19},        {"sender", QJsonValue::Null},
        {"body", 5},  {"room", 3},   {"created_at", "dün"}};
    for (const auto& [key, value] : breaks) {
        QJsonObject r = row(1, "u1", QJsonValue::Null, "genel");
        r.insert(key, value);
        EXPECT_THROW(ChatMessage::fromJson(r), FormatError) << key;
    }
    // A profile without a username is refused as well.
    EXPECT_THROW(ChatProfile::fromJson(QJsonObject{{"id", "x"}}), FormatError);
}

TEST(ChatRecords, ProfileNamesAndInitials) {
    struct Case {
        QJsonValue first, last;
        QString username, display, initials;
    };
    // Blank or null name parts are left out of the display name, and the username steps in when
    // both are missing. Kept parts are not trimmed, so " Can " stays as it is while its initial
    // skips the blank. Initials follow the words of the display name, at most two: "ali veli" plus
    // "deli" gives AV, not AD.
    const QList<Case> cases = {
        {"Ayşe", "Yılmaz", "ayse", "Ayşe Yılmaz", "AY"},
        {"  ", "Demir", "mert", "Demir", "D"},
        {QJsonValue::Null, QJsonValue::Null, "zeynep_k", "zeynep_k", "Z"},
        {" Can ", QJsonValue::Null, "can", " Can ", "C"},
        {"ali veli", "deli", "x", "ali veli deli", "AV"},
        {"ıpek", QJsonValue::Null, "x", "ıpek", "I"}, // plain upper-casing: ı → I
    };
    for (const Case& c : cases) {
        const ChatProfile p = ChatProfile::fromJson(QJsonObject{
            {"id", "u"}, {"username", c.username}, {"first_name", c.first}, {"last_name", c.last}});
        EXPECT_EQ(p.displayName(), c.display);
        EXPECT_EQ(p.initials(), c.initials) << c.display.toStdString();
    }
    // Optional fields are read leniently, in contrast to id and username. A null flag counts as
    // false, the empty string and the number 3 drop out of the badge list while the others keep
    // their order, and a badges value that is no array gives an empty list.
    const ChatProfile badges =
        ChatProfile::fromJson(QJsonObject{{"id", "u"},
                                          {"username", "b"},
                                          {"is_admin", QJsonValue::Null},
                                          {"badges", QJsonArray{"kurucu", "", 3, "admin"}}});
    EXPECT_FALSE(badges.isAdmin);
    EXPECT_EQ(badges.badges, (QStringList{"kurucu", "admin"}));
    EXPECT_TRUE(ChatProfile::fromJson(QJsonObject{{"id", "u"}, {"username", "b"}, {"badges", "kurucu"}})
                    .badges.isEmpty());
    EXPECT_EQ(ChatProfile::placeholder("p").displayName(), "…");
}

TEST(ChatText, CutNeverSplitsASurrogatePair) {
    const QString emoji = QString::fromUtf8("😀");
    // The cases below count UTF-16 units and rely on this emoji taking two of them.
    ASSERT_EQ(emoji.size(), 2);
    struct Case {
        QString text;
        qsizetype expected;
    };
    // The limit is 2000 units. In the second case the text has 1999 + 2 + 1 = 2002 units, and a
    // plain cut at 2000 would keep only the first half of the pair, so the result shrinks to 1999.
    // The last case is over by a single unit and loses the whole emoji.
    const QList<Case> cases = {
        {QString(2500, 'a'), 2000},
        {QString(1999, 'a') + emoji + "b", 1999}, // the pair would straddle the cut
        {QString(1998, 'a') + emoji + "b", 2000}, // the pair fits
        {QString(2000, 'a'), 2000},
        {QString(1999, 'a') + emoji, 1999},
    };
    for (const Case& c : cases) {
        const QString cut = cutToUnits(c.text, 2000);
        EXPECT_EQ(cut.size(), c.expected);
        EXPECT_FALSE(!cut.isEmpty() && cut.back().isHighSurrogate());
    }
}

class MessagingServiceTest : public ::testing::Test {
protected:
    // A fatal failure here makes the framework skip the test body, so no test runs against a
    // backend that is not listening.
    void SetUp() override { ASSERT_TRUE(b.fake.isListening()); }
    // Gives every later GET on messages the same rows, whatever the query asks for. The rows are
    // captured by value because the handler runs after this function has returned.
    void answerMessages(const QJsonArray& rows) {
        b.fake.route("GET", "/rest/v1/messages",
                     [rows](const RecordedRequest&) { return FakeReply::json(rows); });
    }
    // Has to stay declared before the service, which takes the client pointer from it. Members are
    // destroyed in reverse order, so the client also outlives the service.
    SignedInBackend b;
    MessagingService service{b.client.get()};
};

TEST_F(MessagingServiceTest, RoomPagesAreNewestFiftyOldestFirst) {
    answerMessages(
        QJsonArray{row(12, "u1", QJsonValue::Null, "genel"), row(11, "u2", QJsonValue::Null, "genel")});
    // The server answers newest first, here 12 then 11, and the service turns the page round to
    // 11, 12. The descending order is needed in the query, because with ascending order the limit
    // of 50 would pick the oldest messages.
    const QList<ChatMessage> page = runTask(service.fetchRoomPage("genel", std::nullopt));
    ASSERT_EQ(page.size(), 2);
    EXPECT_EQ(page.at(0).id, 11);
    EXPECT_EQ(page.at(1).id, 12);
    EXPECT_EQ(
        b.restGets("messages").last().queryItems(),
        (Items{{"select", "*"}, {"room", "eq.genel"}, {"limit", "50"}, {"order", "id.desc.nullslast"}}));

    // The second argument is an exclusive bound: lt.11 asks for messages older than 11, so the
    // message already at the top of the list does not come again.
    runTask(service.fetchRoomPage("dept:Bilgisayar Mühendisliği", 11));
    EXPECT_EQ(b.restGets("messages").last().queryItems(), (Items{{"select", "*"},
                                                                 {"room", "eq.dept:Bilgisayar Mühendisliği"},
                                                                 {"id", "lt.11"},
                                                                 {"limit", "50"},
                                                                 {"order", "id.desc.nullslast"}}));
    answerMessages(QJsonArray());
    EXPECT_TRUE(runTask(service.fetchRoomPage("genel", 1)).isEmpty());
}

TEST_F(MessagingServiceTest, DirectPageNamesBothPartiesAndQuotesHostileIds) {
    answerMessages(QJsonArray());
    runTask(service.fetchDirectPage("me", "peer", 40));
    // The null room keeps room messages out, and the two and-groups cover both directions of the
    // conversation.
    EXPECT_EQ(b.restGets("messages").last().queryItems(),
              (Items{{"select", "*"},
                     {"room", "is.null"},
                     {"or", "(and(sender.eq.me,recipient.eq.peer),and(sender.eq.peer,recipient.eq.me))"},
                     {"id", "lt.40"},
                     {"limit", "50"},
                     {"order", "id.desc.nullslast"}}));

    // An id that tries to widen the filter stays one quoted value.
    runTask(service.fetchDirectPage("me", "x),or(room.is.null", std::nullopt));
    // Commas and parentheses separate conditions in this filter syntax. The quotes keep the whole
    // id a plain value in both places where it appears.
    EXPECT_EQ(
        b.restGets("messages").last().queryValue("or"),
        R"x((and(sender.eq.me,recipient.eq."x),or(room.is.null"),and(sender.eq."x),or(room.is.null",recipient.eq.me)))x");
}

TEST_F(MessagingServiceTest, RecentDirectAndProfiles) {
    answerMessages(QJsonArray{row(9, "me", "p", QJsonValue::Null), row(3, "p", "me", QJsonValue::Null)});
    // Unlike a room page, this list is handed on in the server's order and not reversed.
    const QList<ChatMessage> recent = runTask(service.fetchRecentDirect());
    EXPECT_EQ(recent.first().id, 9); // newest first
    EXPECT_EQ(
        b.restGets("messages").last().queryItems(),
        (Items{{"select", "*"}, {"room", "is.null"}, {"limit", "400"}, {"order", "id.desc.nullslast"}}));

    // An empty id list is answered without any request.
    EXPECT_TRUE(runTask(service.fetchProfiles({})).isEmpty());
    EXPECT_TRUE(b.restGets("profiles").isEmpty());

    b.fake.enqueue("GET", "/rest/v1/profiles",
                   FakeReply::json(QJsonArray{QJsonObject{{"id", "b"}, {"username", "bora"}}}));
    // The ids are asked for as b, a but sent sorted as (a,b). An id the server does not know is
    // simply absent from the result, so callers can get fewer profiles than they asked for.
    const QList<ChatProfile> found = runTask(service.fetchProfiles({"b", "a"}));
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.first().username, "bora");
    EXPECT_EQ(b.restGets("profiles").last().queryItems(),
              (Items{{"select", "id,username,first_name,last_name,department,is_admin,badges"},
                     {"id", "in.(a,b)"}}));
}

TEST_F(MessagingServiceTest, UserSearchMatchesHostileTextLiterally) {
    b.fake.route("GET", "/rest/v1/profiles",
                 [](const RecordedRequest&) { return FakeReply::json(QJsonArray()); });
    struct Case {
        QString query;
        QString ilike; // as the REST interface decodes it; empty: nothing sent
    };
    // The query is trimmed, and fewer than two remaining characters send nothing. Percent sign,
    // underscore and backslash each get a backslash, since they are special in a LIKE pattern:
    // 50%_x goes out as 50\%\_x. The backslashes appear doubled here only because of C++ literals.
    const QList<Case> cases = {
        {"  Ay  ", "ilike.%Ay%"},
        {"50%_x", "ilike.%50\\%\\_x%"},
        {"a\\_b", "ilike.%a\\\\\\_b%"},
        {"c++,(x)", "ilike.%c++,(x)%"},
        {"o'\"q", "ilike.%o'\"q%"},
        {"İrem", "ilike.%İrem%"}, // no client-side lower-casing: the server ignores case
        {" x ", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        // Requests of the previous case must go, or the checks for none and for exactly one would
        // count them.
        b.fake.clearRequests();
        runTask(service.searchUsers(c.query));
        const QList<RecordedRequest> sent = b.restGets("profiles");
        if (c.ilike.isEmpty()) {
            EXPECT_TRUE(sent.isEmpty()) << c.query.toStdString();
            continue;
        }
        ASSERT_EQ(sent.size(), 1);
        EXPECT_EQ(sent.first().queryItems(),
                  (Items{{"select", "id,username,first_name,last_name,department,is_admin,badges"},
                         {"username", c.ilike},
                         {"limit", "20"},
                         {"order", "username.desc.nullslast"}}))
            << c.query.toStdString();
    }
    // A plus travels encoded, so the server cannot read it as a blank.
    b.fake.clearRequests();
    runTask(service.searchUsers("c++"));
    // Looks at the raw query, because the decoded items would show a plus sign either way.
    EXPECT_TRUE(b.restGets("profiles").first().rawQuery.contains("%2B%2B"));
}

TEST_F(MessagingServiceTest, InsertSendsTheRowAndAnswersTheStoredOne) {
    b.fake.enqueue("POST", "/rest/v1/messages",
                   FakeReply::json(QJsonArray{row(77, b.userId, "peer", QJsonValue::Null, "selam")}, 201));
    const ChatMessage stored =
        runTask(service.insertMessage("selam", b.userId, QString("peer"), std::nullopt));
    EXPECT_EQ(stored.id, 77);
    const RecordedRequest r = b.fake.lastRequestTo("POST", "/rest/v1/messages");
    // The side that does not apply is sent as an explicit null rather than left out.
    EXPECT_EQ(
        r.json().toObject(),
        (QJsonObject{
            {"sender", b.userId}, {"body", "selam"}, {"room", QJsonValue::Null}, {"recipient", "peer"}}));
    EXPECT_EQ(r.queryValue("select"), "*");
    // This header makes the REST interface return the inserted row. The service needs it to learn
    // the stored id, 77 here.
    EXPECT_EQ(r.header("prefer"), "return=representation");
}

TEST_F(MessagingServiceTest, PresenceReadsIdAndFlagAndSkipsEmptyLists) {
    EXPECT_TRUE(runTask(service.presenceOf({})).isEmpty());
    EXPECT_TRUE(b.rpcCalls("presence_of").isEmpty());

    // Only a JSON true counts as online. False, null and the text "true" all leave the user out of
    // the set.
    b.fake.enqueue("POST", "/rest/v1/rpc/presence_of",
                   FakeReply::json(QJsonArray{QJsonObject{{"user_id", "a"}, {"online", true}},
                                              QJsonObject{{"user_id", "b"}, {"online", false}},
                                              QJsonObject{{"user_id", "c"}, {"online", QJsonValue::Null}},
                                              QJsonObject{{"user_id", "d"}, {"online", "true"}}}));
    // The repeated "a" is sent just once.
    const QSet<QString> online = runTask(service.presenceOf({"a", "b", "a", "c", "d"}));
    EXPECT_EQ(online, (QSet<QString>{"a"}));
    EXPECT_EQ(b.rpcCalls("presence_of").last().json().toObject(),
              (QJsonObject{{"p_ids", QJsonArray{"a", "b", "c", "d"}}}));
}

TEST_F(MessagingServiceTest, ProceduresAndTheirParameters) {
    for (const char* name : {"touch_presence", "go_offline", "report_message"})
        b.fake.route("POST", QString("/rest/v1/rpc/") + name,
                     [](const RecordedRequest&) { return FakeReply::empty(204); });
    runTask(service.touchPresence());
    runTask(service.goOffline());
    runTask(service.reportMessage(9007199254740, "hakaret"));
    EXPECT_EQ(b.rpcCalls("touch_presence").size(), 1);
    EXPECT_EQ(b.rpcCalls("go_offline").size(), 1);
    // The id goes as a JSON integer, not as 9.007e12.
    EXPECT_EQ(b.rpcCalls("report_message").last().body, R"({"mid":9007199254740,"why":"hakaret"})");
}

TEST_F(MessagingServiceTest, RunnerKeepsServerTextsAndPrefixesTheRest) {
    // The server's own message reaches the user unchanged, with no prefix. The next check shows
    // the same for a database error.
    b.fake.enqueue("POST", "/rest/v1/rpc/report_message",
                   FakeReply::restError(400, "P0002", "Mesaj bulunamadı."));
    EXPECT_EQ(failureOf(service.reportMessage(1, "x")), "AppError: Mesaj bulunamadı.");

    b.fake.enqueue("GET", "/rest/v1/messages",
                   FakeReply::restError(404, "42P01", "relation \"messages\" does not exist"));
    EXPECT_EQ(failureOf(service.fetchRecentDirect()), "AppError: relation \"messages\" does not exist");

    // A row that breaks the contract fails the whole read as an unreadable
    // answer: the connection was fine.
    b.fake.enqueue("GET", "/rest/v1/messages", FakeReply::json(QJsonArray{QJsonObject{{"id", "x"}}}));
    EXPECT_EQ(failureOf(service.fetchRecentDirect()), "AppError: Sunucunun cevabı okunamadı.");
    b.fake.enqueue("GET", "/rest/v1/profiles", FakeReply::json(QJsonArray{QJsonObject{{"id", 5}}}));
    EXPECT_EQ(failureOf(service.fetchProfiles({"u1"})), "AppError: Sunucunun cevabı okunamadı.");

    FakeReply hang;
    hang.hang = true;
    b.fake.enqueue("POST", "/rest/v1/rpc/go_offline", hang);
    // Works on a copy of the configuration with a 200 ms limit, so the hanging reply runs into a
    // timeout quickly without changing the fixture's client.
    BackendConfig quick = b.fake.config();
    quick.requestTimeout = std::chrono::milliseconds(200);
    // Declared before the client, which keeps a pointer to it.
    MemorySessionStorage storage;
    BackendClient impatient(quick, &storage);
    runTask(impatient.initialize());
    const QString timedOut = failureOf(MessagingService(&impatient).goOffline());
    // Only the prefix is fixed. The rest of the text is the detail of the transport failure.
    EXPECT_TRUE(timedOut.startsWith("AppError: Sunucuya ulaşılamadı: ")) << timedOut.toStdString();
}

TEST_F(MessagingServiceTest, InsertFeedDeliversParsedRowsUntilUnsubscribed) {
    // The callback writes here by reference, so the list has to outlive the subscription.
    QList<ChatMessage> received;
    const MessagingService::Unsubscribe leave =
        service.subscribeInserts([&received](const ChatMessage& m) { received << m; });
    // Joining happens asynchronously. The pushes below must wait for it, as an insert sent before
    // the join would have no subscriber.
    ASSERT_TRUE(waitUntil([&] { return b.fake.joinedTopics().size() == 1; }));
    EXPECT_TRUE(
        QRegularExpression("^realtime:messages-\\d{16}$").match(b.fake.joinedTopics().first()).hasMatch());
    const QJsonArray changes = b.fake.realtimeFrames("phx_join")
                                   .first()
                                   .value("payload")
                                   .toObject()
                                   .value("config")
                                   .toObject()
                                   .value("postgres_changes")
                                   .toArray();
    // The join asks for inserts into the messages table without a filter on room or recipient.
    EXPECT_EQ(changes,
              (QJsonArray{QJsonObject{{"event", "INSERT"}, {"schema", "public"}, {"table", "messages"}}}));

    b.fake.pushInsert("public", "messages", row(5, "u2", QJsonValue::Null, "genel", "selam"));
    b.fake.pushInsert("public", "messages", QJsonObject{{"id", "bozuk"}}); // dropped, not fatal
    b.fake.pushInsert("public", "messages", row(6, "u2", QJsonValue::Null, "genel", "naber"));
    // Message 6 was pushed after the malformed row, so its arrival shows that the feed went on
    // past that row. Exactly two entries means the bad one was not delivered.
    ASSERT_TRUE(waitUntil([&] { return received.size() == 2; }));
    EXPECT_EQ(received.at(0).body, "selam");
    EXPECT_EQ(received.at(1).id, 6);

    // Leaving is asynchronous too, so the test waits for the topic to disappear before pushing
    // again.
    leave();
    ASSERT_TRUE(waitUntil([&] { return b.fake.joinedTopics().isEmpty(); }));
    b.fake.pushInsert("public", "messages", row(7, "u2", QJsonValue::Null, "genel"));
    // That nothing arrives cannot be waited for as a condition, so a late delivery gets 100 ms to
    // show up before the count is checked.
    settle(std::chrono::milliseconds(100));
    EXPECT_EQ(received.size(), 2);
}

} // namespace

TEST(MessagingCutTransfers, ABrokenTransferIsAServerFailureNeverAnEmptyList) {
    SignedInBackend b;
    MessagingService service(b.client.get());
    // The intended reply is an empty array on purpose: a cut transfer mistaken for a complete one
    // would look just like having no messages.
    const QStringList seen =
        failuresOfCutTransfers(b.fake, "GET", "/rest/v1/messages", FakeReply::json(QJsonArray{}),
                               [&] { return service.fetchRecentDirect(); });
    // Without this check the loop below would pass on an empty list.
    ASSERT_FALSE(seen.isEmpty());
    for (const QString& f : seen)
        EXPECT_TRUE(f.startsWith("AppError: Sunucuya ulaşılamadı: ")) << f.toStdString();
    // A complete empty array remains a valid empty page, and the same service still works after
    // the failed transfers.
    b.fake.enqueue("GET", "/rest/v1/messages", FakeReply::json(QJsonArray{}));
    EXPECT_TRUE(runTask(service.fetchRoomPage("genel", {})).isEmpty());
}
