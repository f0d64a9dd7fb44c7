/*
 * Follows a realtime channel of a signed-in client through its life against the fake: joining,
 * receiving inserted rows, taking over new tokens, rejoining after failures and leaving. The tests
 * subscribe through one helper whose handlers collect rows, errors and joins in the fixture, then
 * wait for the Joined state before they push or break anything. What the client sent is read from
 * the fake's recorded frames, and those counts run from the start of the test, so a first rejoin
 * shows up as the second phx_join.
 */
#include "platform/backend/backend_client.h"
#include "platform/backend/realtime.h"
#include "support/backend/fake_backend.h"
#include "support/backend/memory_session_storage.h"
#include "support/run_task.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

using namespace zv;
using namespace zv::test;

namespace {

// The constructor calls fake.config() and passes the address of storage to the client, so both
// members must stay declared before client.
class RealtimeTest : public ::testing::Test {
protected:
    // The fake's long heartbeat, or a short one for the tests about it.
    explicit RealtimeTest(std::optional<std::chrono::milliseconds> heartbeat = std::nullopt)
        : client{withHeartbeat(fake.config(), heartbeat), &storage} {}
    static BackendConfig withHeartbeat(BackendConfig c, std::optional<std::chrono::milliseconds> heartbeat) {
        if (heartbeat)
            c.heartbeatInterval = *heartbeat;
        return c;
    }
    // Signing in before any channel exists means that the first join already has a user's access
    // token to carry.
    void SetUp() override {
        ASSERT_TRUE(fake.isListening());
        fake.addUser("ayse@zelvora.test", "gizli123");
        runTask(client.signInWithPassword("ayse@zelvora.test", "gizli123"));
    }
    // The binding must be added before subscribe, since it is part of the join payload. The
    // handlers are connected before it too, so that no early signal is lost.
    RealtimeChannel* subscribeMessages() {
        RealtimeChannel* ch = client.channel("messages-feed");
        ch->onInsert("public", "messages");
        // Rows are noted as table and body, for example "messages:selam", so one comparison checks
        // both.
        QObject::connect(ch, &RealtimeChannel::inserted,
                         [this](const QString&, const QString& table, const QJsonObject& record) {
                             inserted << table + ":" + record.value("body").toString();
                         });
        QObject::connect(ch, &RealtimeChannel::channelError, [this](const QString& m) { errors << m; });
        QObject::connect(ch, &RealtimeChannel::subscribed, [this] { ++subscribedCount; });
        ch->subscribe();
        return ch;
    }
    // Index 0 is the first join and 1 the first rejoin. The index must exist, so wait for that
    // many phx_join frames before calling this.
    QString joinToken(int index) const {
        return fake.realtimeFrames("phx_join")
            .at(index)
            .value("payload")
            .toObject()
            .value("access_token")
            .toString();
    }

    FakeBackend fake;
    MemorySessionStorage storage;
    BackendClient client;
    QStringList inserted;
    QStringList errors;
    int subscribedCount = 0;
};

TEST_F(RealtimeTest, JoinsWithTheInsertBindingAndDispatchesRows) {
    RealtimeChannel* ch = subscribeMessages();
    ASSERT_TRUE(waitUntil([&] { return ch->state() == RealtimeChannel::State::Joined; }));
    EXPECT_EQ(subscribedCount, 1);

    const QJsonObject join = fake.realtimeFrames("phx_join").first();
    EXPECT_EQ(join.value("topic").toString(), QStringLiteral("realtime:messages-feed"));
    const QJsonObject payload = join.value("payload").toObject();
    EXPECT_EQ(payload.value("access_token").toString(), client.currentSession()->accessToken);
    const QJsonArray changes = payload.value("config").toObject().value("postgres_changes").toArray();
    EXPECT_EQ(changes,
              (QJsonArray{QJsonObject{{"event", "INSERT"}, {"schema", "public"}, {"table", "messages"}}}));

    // The return value tells how many bindings the row matched: 1 for messages, 0 for a table the
    // channel did not ask for.
    EXPECT_EQ(fake.pushInsert("public", "messages", {{"body", "selam"}}), 1);
    EXPECT_EQ(fake.pushInsert("public", "announcements", {{"body", "yok"}}), 0);
    ASSERT_TRUE(waitUntil([&] { return inserted.size() == 1; }));
    EXPECT_EQ(inserted, QStringList{"messages:selam"});
}

TEST_F(RealtimeTest, DataFramesOfUnknownBindingsAreIgnored) {
    RealtimeChannel* ch = subscribeMessages();
    ASSERT_TRUE(waitUntil([&] { return ch->state() == RealtimeChannel::State::Joined; }));
    // The id 424242 belongs to no binding of this channel, so the row must be dropped although its
    // topic and type fit.
    fake.sendRealtime(
        "realtime:messages-feed", "postgres_changes",
        QJsonObject{{"ids", QJsonArray{424242}},
                    {"data", QJsonObject{{"type", "INSERT"}, {"record", QJsonObject{{"body", "x"}}}}}});
    // This real row also marks the end of the wait: frames on one connection arrive in order, so
    // once it is here the unknown one has been dealt with. No fixed delay is needed to show that
    // something did not happen.
    fake.pushInsert("public", "messages", {{"body", "real"}});
    ASSERT_TRUE(waitUntil([&] { return !inserted.isEmpty(); }));
    EXPECT_EQ(inserted, QStringList{"messages:real"});
}

TEST_F(RealtimeTest, RefreshAndSignInPushTheFreshTokenToJoinedChannels) {
    RealtimeChannel* ch = subscribeMessages();
    ASSERT_TRUE(waitUntil([&] { return ch->state() == RealtimeChannel::State::Joined; }));
    runTask(client.refreshSession());
    // The new token goes out in a frame of its own on the channel that is already joined.
    ASSERT_TRUE(fake.waitForRealtimeFrames("access_token", 1));
    EXPECT_EQ(fake.realtimeFrames("access_token")
                  .last()
                  .value("payload")
                  .toObject()
                  .value("access_token")
                  .toString(),
              client.currentSession()->accessToken);

    runTask(client.signInWithPassword("ayse@zelvora.test", "gizli123"));
    // The count includes the frame from the refresh above, so 2 means one more.
    ASSERT_TRUE(fake.waitForRealtimeFrames("access_token", 2));
    EXPECT_EQ(fake.realtimeFrames("access_token")
                  .last()
                  .value("payload")
                  .toObject()
                  .value("access_token")
                  .toString(),
              client.currentSession()->accessToken);
}

// Beats every 200 ms; the test waits on frames, never on time.
class RealtimeHeartbeatTest : public RealtimeTest {
protected:
    RealtimeHeartbeatTest() : RealtimeTest(std::chrono::milliseconds(200)) {}
};

TEST_F(RealtimeHeartbeatTest, UnansweredHeartbeatReconnectsAndRejoinsWithTheFreshToken) {
    RealtimeChannel* ch = subscribeMessages();
    ASSERT_TRUE(waitUntil([&] { return ch->state() == RealtimeChannel::State::Joined; }));
    ASSERT_TRUE(fake.waitForRealtimeFrames("heartbeat", 2)); // answered ones keep the line up
    EXPECT_EQ(fake.realtimeFrames("phx_join").size(), 1);

    // From here on the connection stays open but silent, so only the missing heartbeat answer can
    // tell the client that it is dead.
    fake.setAnswerHeartbeats(false);
    runTask(client.refreshSession()); // the token changes while the line dies
    ASSERT_TRUE(fake.waitForRealtimeFrames("phx_join", 2));
    // Answers are switched on again once the rejoin is seen; otherwise the new connection would be
    // given up in the same way.
    fake.setAnswerHeartbeats(true);
    ASSERT_TRUE(waitUntil([&] { return ch->state() == RealtimeChannel::State::Joined; }));
    EXPECT_EQ(joinToken(1), client.currentSession()->accessToken);
    // Makes sure that the refresh really changed the token, without which the check above would
    // prove nothing.
    EXPECT_NE(joinToken(1), joinToken(0));

    // A row that arrives now shows that the insert binding was registered again with the rejoin.
    fake.pushInsert("public", "messages", {{"body", "after"}});
    ASSERT_TRUE(waitUntil([&] { return inserted.contains("messages:after"); }));
}

TEST_F(RealtimeTest, ServerCloseAndChannelErrorRejoin) {
    RealtimeChannel* ch = subscribeMessages();
    ASSERT_TRUE(waitUntil([&] { return ch->state() == RealtimeChannel::State::Joined; }));

    fake.sendRealtime("realtime:messages-feed", "phx_error", {});
    // The join frame has to be awaited before the state: right after the error is sent the channel
    // may still say Joined, and the wait below would pass too early.
    ASSERT_TRUE(fake.waitForRealtimeFrames("phx_join", 2));
    ASSERT_TRUE(waitUntil([&] { return ch->state() == RealtimeChannel::State::Joined; }));
    EXPECT_FALSE(errors.isEmpty());

    // The first failure hit one channel on a working connection; this one takes the connection
    // itself away. Both must end in a rejoin without a new subscribe call.
    fake.closeRealtimeConnections();
    ASSERT_TRUE(fake.waitForRealtimeFrames("phx_join", 3));
    ASSERT_TRUE(waitUntil([&] { return ch->state() == RealtimeChannel::State::Joined; }));
    fake.pushInsert("public", "messages", {{"body", "back"}});
    ASSERT_TRUE(waitUntil([&] { return inserted.contains("messages:back"); }));
}

TEST_F(RealtimeTest, RefusedJoinAndLaterSystemErrorsAreSurfaced) {
    fake.setJoinRefusal("Unauthorized");
    RealtimeChannel* ch = subscribeMessages();
    ASSERT_TRUE(waitUntil([&] { return errors.contains("Unauthorized"); }));
    // With the refusal lifted, the client's own retry has to succeed, as the test does not
    // subscribe again.
    fake.setJoinRefusal({});
    ASSERT_TRUE(waitUntil([&] { return ch->state() == RealtimeChannel::State::Joined; }));

    // This error reaches a channel that has already joined, so it is no answer to a join, yet its
    // message must come out through the same signal.
    fake.sendRealtime(
        "realtime:messages-feed", "system",
        {{"status", "error"}, {"message", "policy check failed"}, {"extension", "postgres_changes"}});
    ASSERT_TRUE(waitUntil([&] { return errors.contains("policy check failed"); }));
}

TEST_F(RealtimeTest, UnsubscribeLeavesAndClosesTheIdleSocket) {
    RealtimeChannel* ch = subscribeMessages();
    ASSERT_TRUE(waitUntil([&] { return ch->state() == RealtimeChannel::State::Joined; }));
    // QPointer turns null when the object is destroyed, so the test can watch for the deletion
    // without touching a dangling pointer.
    QPointer<RealtimeChannel> guard(ch);
    ch->unsubscribe();
    ASSERT_TRUE(fake.waitForRealtimeFrames("phx_leave", 1));
    EXPECT_EQ(fake.realtimeFrames("phx_leave").first().value("topic").toString(),
              QStringLiteral("realtime:messages-feed"));
    // This was the only channel, so the connection has no more use and must be closed.
    ASSERT_TRUE(waitUntil([&] { return fake.realtimeConnectionCount() == 0; }));
    ASSERT_TRUE(waitUntil([&] {
        // Deferred deletions are delivered by hand here, so that the wait does not depend on the
        // event loop getting to them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return guard.isNull();
    }));
}

} // namespace
