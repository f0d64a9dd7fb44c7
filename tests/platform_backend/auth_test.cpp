/*
 * Drives BackendClient through sign-in, sign-up, refresh, restore and sign-out against a fake
 * server, with the session storage in memory. Most calls run to their end in runTask; held replies
 * let a test look at the state while a call is still waiting. The results are checked from several
 * sides: the client's session, the stored text, the requests the server received and the names of
 * the reported events. Events pile up during a test, so some tests clear the list just before the
 * step they check.
 */
#include "platform/backend/backend_client.h"
#include "support/backend/fake_backend.h"
#include "support/backend/memory_session_storage.h"
#include "support/debug_capture.h"
#include "support/run_task.h"

#include <QDateTime>
#include <QJsonDocument>

#include <QElapsedTimer>

#include <gtest/gtest.h>

using namespace zv;
using namespace zv::test;

namespace {

// The server knows one user, but nobody is signed in at the start. The fixture does not call
// initialize(), so tests that skip it see no INITIAL_SESSION among their events.
class AuthTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, which would otherwise use a
        // client that was not created.
        ASSERT_TRUE(fake.isListening());
        userId = fake.addUser(QStringLiteral("ayse@zelvora.test"), QStringLiteral("gizli123"),
                              QJsonObject{{QStringLiteral("username"), QStringLiteral("ayse")}});
        makeClient();
    }
    // An empty URL selects the fake server's own settings. Tests that need other settings change a
    // copy of fake.config() and call this again; that replaces the client but keeps the storage
    // and the events recorded so far.
    void makeClient(BackendConfig config = {}) {
        if (config.url.isEmpty())
            config = fake.config();
        client = std::make_unique<BackendClient>(config, &storage);
        QObject::connect(client.get(), &BackendClient::authStateChanged,
                         [this](AuthEvent e) { events << authEventName(e); });
    }
    // Errors pass through to the caller, which the tests of failed sign-ins depend on.
    void signIn() {
        runTask(client->signInWithPassword(QStringLiteral("ayse@zelvora.test"), QStringLiteral("gizli123")));
    }
    // Reads the token from the stored text, not from the client, so a session that was kept in
    // memory but not written shows up as a difference. Empty or unreadable storage gives an empty
    // string.
    QString storedAccessToken() const {
        return QJsonDocument::fromJson(storage.value.value_or(QString()).toUtf8())
            .object()
            .value(QLatin1String("access_token"))
            .toString();
    }

    FakeBackend fake;
    MemorySessionStorage storage;
    // Holds a pointer to storage, so it is declared after it and destroyed before it.
    std::unique_ptr<BackendClient> client;
    QStringList events;
    QString userId;
};

TEST_F(AuthTest, PasswordSignInStoresTheSessionAndReportsSignedIn) {
    runTask(client->initialize());
    signIn();
    ASSERT_TRUE(client->currentSession());
    EXPECT_EQ(client->currentUserId(), userId);
    EXPECT_EQ(client->currentSession()->user.email, QStringLiteral("ayse@zelvora.test"));
    EXPECT_EQ(client->currentSession()->user.userMetadata.value("username").toString(),
              QStringLiteral("ayse"));
    // INITIAL_SESSION is reported even though there was no session to restore.
    EXPECT_EQ(events, (QStringList{"INITIAL_SESSION", "SIGNED_IN"}));
    EXPECT_EQ(storedAccessToken(), client->currentSession()->accessToken);

    const RecordedRequest r = fake.lastRequestTo("POST", "/auth/v1/token");
    EXPECT_EQ(r.queryValue("grant_type"), QStringLiteral("password"));
    EXPECT_EQ(r.json().toObject().value("email").toString(), QStringLiteral("ayse@zelvora.test"));
    EXPECT_EQ(r.header("apikey"), fake.publishableKey().toUtf8());
}

TEST_F(AuthTest, RefusedSignInCarriesCodeStatusAndMessage) {
    // Another type of exception would escape this catch and fail the test, so the kind of error is
    // checked too.
    try {
        runTask(client->signInWithPassword(QStringLiteral("ayse@zelvora.test"), QStringLiteral("yanlis")));
        FAIL() << "sign-in should fail";
    } catch (const AuthApiError& e) {
        EXPECT_EQ(e.code(), QStringLiteral("invalid_credentials"));
        EXPECT_EQ(e.status(), 400);
        EXPECT_EQ(e.message(), QStringLiteral("Invalid login credentials"));
    }
    EXPECT_FALSE(client->currentSession());
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(AuthTest, AuthErrorBodiesAreReadFromEveryKnownShape) {
    struct Case {
        QJsonObject body;
        int status;
        QString code;
        QString message;
    };
    // A numeric "code" is not taken as the error code: the first body gives "email_exists" from
    // error_code, the second gives "weak_password" from a textual code. The "error" field of the
    // third body supplies no code either, only its description becomes the message.
    const QList<Case> cases = {
        {{{"code", 422}, {"error_code", "email_exists"}, {"msg", "taken"}}, 422, "email_exists", "taken"},
        {{{"code", "weak_password"}, {"message", "too weak"}}, 422, "weak_password", "too weak"},
        {{{"error", "invalid_grant"}, {"error_description", "bad grant"}}, 400, "", "bad grant"},
        {{{"msg", "no code here"}}, 429, "", "no code here"},
    };
    for (const Case& c : cases) {
        // The credentials in signIn() are right, so the failure can only come from this queued
        // reply.
        fake.enqueue("POST", "/auth/v1/token", FakeReply::json(c.body, c.status));
        try {
            signIn();
            // Unlike FAIL(), this does not leave the test, so the remaining shapes are still
            // tried.
            ADD_FAILURE() << "no error for " << c.message.toStdString();
        } catch (const AuthApiError& e) {
            EXPECT_EQ(e.status(), c.status);
            EXPECT_EQ(e.code(), c.code);
            EXPECT_EQ(e.message(), c.message);
        }
    }
}

TEST_F(AuthTest, ServerFailuresAndNoAnswerAreRetryable) {
    // A 503 is worth another try, whereas the 400, 422 and 429 replies above arrive as
    // AuthApiError.
    fake.enqueue("POST", "/auth/v1/token", FakeReply::json(QJsonObject{{"msg", "down"}}, 503));
    EXPECT_THROW(signIn(), AuthRetryableError);

    BackendConfig dead = fake.config();
    // No server is expected on port 1, so the connection fails without an HTTP answer.
    dead.url = QUrl(QStringLiteral("http://127.0.0.1:1"));
    makeClient(dead);
    try {
        signIn();
        FAIL();
    } catch (const AuthRetryableError& e) {
        // There was no HTTP response to take a status from, so it is 0.
        EXPECT_EQ(e.status(), 0);
    }
}

TEST_F(AuthTest, RequestsEndAtTheTimeOut) {
    BackendConfig quick = fake.config();
    // Short, so that the test does not have to sit through the normal time-out.
    quick.requestTimeout = std::chrono::milliseconds(200);
    makeClient(quick);
    FakeReply hang;
    hang.hang = true;
    fake.enqueue("GET", "/rest/v1/profiles", hang);
    EXPECT_THROW(runTask(client->from("profiles").select("*").execute()), BackendTimeoutError);
}

TEST_F(AuthTest, SignUpWithAndWithoutASession) {
    const QJsonObject metadata{{"username", "mehmet"}, {"consent_ai", true}};
    // The result holds a session only if the server opens one at sign-up; the second half covers
    // the empty result, which reports no event.
    auto session = runTask(client->signUp("mehmet@zelvora.test", "parola99", metadata));
    ASSERT_TRUE(session);
    EXPECT_EQ(client->currentSession()->user.email, QStringLiteral("mehmet@zelvora.test"));
    EXPECT_EQ(events, QStringList{"SIGNED_IN"});
    EXPECT_EQ(fake.lastRequestTo("POST", "/auth/v1/signup").json().toObject().value("data").toObject(),
              metadata);

    // Ends the first session, so that a session seen after the second sign-up could not be a
    // leftover. The events are cleared afterwards to drop the SIGNED_OUT of this step.
    runTask(client->signOut());
    events.clear();
    fake.setSignUpOpensSession(false);
    EXPECT_FALSE(runTask(client->signUp("zeynep@zelvora.test", "parola99", {})));
    EXPECT_FALSE(client->currentSession());
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(AuthTest, SignOutDropsTheLocalSessionBeforeTellingTheServer) {
    signIn();
    // Copied now because the session is gone by the time the request is checked, and the request
    // must still carry this token.
    const QString token = client->currentSession()->accessToken;
    events.clear();
    fake.hold("POST", "/auth/v1/logout");
    auto task = client->signOut();
    // Waits for the request to arrive, not for its answer, which the fake server is holding back.
    ASSERT_TRUE(fake.waitForRequests("POST", "/auth/v1/logout", 1));
    // The server has not answered yet: locally everything is gone already.
    EXPECT_EQ(events, QStringList{"SIGNED_OUT"});
    EXPECT_FALSE(storage.value);
    EXPECT_FALSE(client->currentUserId());
    EXPECT_EQ(fake.lastRequestTo("POST", "/auth/v1/logout").header("authorization"),
              "Bearer " + token.toUtf8());
    EXPECT_EQ(fake.lastRequestTo("POST", "/auth/v1/logout").queryValue("scope"), QStringLiteral("local"));
    // Must come before the task is awaited, as the sign-out is still waiting for this answer.
    fake.releaseHeld("POST", "/auth/v1/logout");
    runTask(std::move(task));
}

TEST_F(AuthTest, ARevokeTimeOutEndsASignOutThatTheServerNeverAnswers) {
    signIn();
    fake.hold("POST", "/auth/v1/logout");
    // The server holds its answer, so the 150 ms limit has to end the wait. The 10 s bound leaves
    // room for a slow machine and still tells this limit from the 30 s one.
    QElapsedTimer clock;
    clock.start();
    EXPECT_NO_THROW(runTask(client->signOut(std::chrono::milliseconds(150))));
    // Well below the client's own request time-out of 30 s.
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_FALSE(client->currentSession());
    fake.releaseHeld("POST", "/auth/v1/logout");
}

TEST_F(AuthTest, SignOutIgnoresServerRefusalsAndNetworkFailures) {
    // Each round signs in again because the round before ended the session. Whatever the server
    // answers, the caller sees no error and the local session is gone.
    for (int status : {401, 403, 404, 503}) {
        signIn();
        fake.enqueue("POST", "/auth/v1/logout", FakeReply::authError(status, "", "gone"));
        EXPECT_NO_THROW(runTask(client->signOut())) << status;
        EXPECT_FALSE(client->currentSession());
    }
}

TEST_F(AuthTest, RestoresAStoredSessionBeforeInitializeCompletes) {
    storage.value = QString::fromUtf8(QJsonDocument(fake.issueSession(userId)).toJson());
    runTask(client->initialize());
    EXPECT_EQ(client->currentUserId(), userId);
    EXPECT_EQ(events, QStringList{"INITIAL_SESSION"});
    // The storage has to be initialized before it is read, and is asked whether it has a token
    // before the token is fetched. Later calls may follow, so only the first three are compared.
    EXPECT_EQ(storage.calls.mid(0, 3), (QStringList{"initialize", "hasAccessToken", "accessToken"}));
    EXPECT_TRUE(storage.calls.contains("persistSession"));
    EXPECT_TRUE(fake.requestsTo("POST", "/auth/v1/token").isEmpty()); // still fresh: no refresh
}

TEST_F(AuthTest, AnExpiredStoredSessionIsRefreshedDuringInitialize) {
    // Expired 10 seconds ago, so the access token cannot be used, while the refresh token still
    // can.
    const QJsonObject old = fake.issueSession(userId, QDateTime::currentSecsSinceEpoch() - 10);
    storage.value = QString::fromUtf8(QJsonDocument(old).toJson());
    runTask(client->initialize());
    ASSERT_TRUE(client->currentSession());
    EXPECT_NE(client->currentSession()->accessToken, old.value("access_token").toString());
    EXPECT_EQ(fake.lastRequestTo("POST", "/auth/v1/token").json().toObject().value("refresh_token"),
              old.value("refresh_token"));
    EXPECT_EQ(storedAccessToken(), client->currentSession()->accessToken);
    // The refresh is part of starting up: no separate TOKEN_REFRESHED is reported.
    EXPECT_EQ(events, QStringList{"INITIAL_SESSION"});
}

TEST_F(AuthTest, AStoredSessionWhoseRefreshIsRefusedStartsSignedOut) {
    const QJsonObject old = fake.issueSession(userId, QDateTime::currentSecsSinceEpoch() - 10);
    storage.value = QString::fromUtf8(QJsonDocument(old).toJson());
    // Has to follow issueSession, so that the token already in storage is among those refused.
    fake.revokeRefreshTokens();
    runTask(client->initialize());
    EXPECT_FALSE(client->currentSession());
    // The refused session is removed from storage too, so a later start does not find it again.
    EXPECT_FALSE(storage.value);
    // The refused refresh does not add a SIGNED_OUT event here.
    EXPECT_EQ(events, QStringList{"INITIAL_SESSION"});
}

TEST_F(AuthTest, AnUnreadableStoredSessionStartsSignedOut) {
    storage.value = QStringLiteral("{not json");
    // Text that cannot be parsed counts as no session; initialize() completes without throwing.
    runTask(client->initialize());
    EXPECT_FALSE(client->currentSession());
    EXPECT_EQ(events, QStringList{"INITIAL_SESSION"});
}

TEST_F(AuthTest, ConcurrentRefreshesShareOneRequest) {
    signIn();
    const QString before = client->currentSession()->accessToken;
    // Signing in posts to the same path as refreshing, so without this the count below would be 2
    // instead of 1.
    fake.clearRequests();
    // Keeps the first refresh unanswered while the other two calls are made; otherwise they could
    // run one after another and share nothing.
    fake.hold("POST", "/auth/v1/token");
    auto first = client->refreshSession();
    auto second = client->refreshSession();
    auto third = client->refreshSession();
    ASSERT_TRUE(fake.waitForRequests("POST", "/auth/v1/token", 1));
    // The wait above ends at the first request, so this gives a second or third one time to show
    // up before counting.
    settle(std::chrono::milliseconds(50));
    EXPECT_EQ(fake.requestsTo("POST", "/auth/v1/token").size(), 1);
    // The three tasks wait for this one answer, so it is released before they are awaited.
    fake.releaseHeld("POST", "/auth/v1/token");
    const BackendSession a = runTask(std::move(first));
    const BackendSession b = runTask(std::move(second));
    const BackendSession c = runTask(std::move(third));
    EXPECT_EQ(a.accessToken, b.accessToken);
    EXPECT_EQ(a.accessToken, c.accessToken);
    EXPECT_EQ(a.refreshToken, c.refreshToken);
    EXPECT_NE(a.accessToken, before);
    EXPECT_EQ(client->currentSession()->accessToken, a.accessToken);
    // Three callers, one refresh, one event.
    EXPECT_EQ(events.count("TOKEN_REFRESHED"), 1);
    // Tokens rotate: the next refresh uses the new refresh token and works.
    EXPECT_NO_THROW(runTask(client->refreshSession()));
}

TEST_F(AuthTest, OnlyARefusedRefreshTokenSignsOut) {
    signIn();
    // A 502 says nothing about the refresh token itself, so the session, its stored copy and the
    // signed-in state must survive it.
    fake.enqueue("POST", "/auth/v1/token", FakeReply::json(QJsonObject{{"msg", "maintenance"}}, 502));
    EXPECT_THROW(runTask(client->refreshSession()), AuthRetryableError);
    EXPECT_TRUE(client->currentSession());
    EXPECT_TRUE(storage.value);
    EXPECT_FALSE(events.contains("SIGNED_OUT"));

    // Now the server answers and refuses the token. Trying again could not help, so the session is
    // dropped in memory and in storage.
    fake.revokeRefreshTokens();
    EXPECT_THROW(runTask(client->refreshSession()), AuthApiError);
    EXPECT_FALSE(client->currentSession());
    EXPECT_FALSE(storage.value);
    EXPECT_EQ(events.last(), QStringLiteral("SIGNED_OUT"));
}

TEST_F(AuthTest, AnExpiringTokenIsRefreshedBeforeARequest) {
    fake.setTokenLifetime(std::chrono::seconds(30)); // inside the refresh margin
    signIn();
    const QString old = client->currentSession()->accessToken;
    fake.enqueue("GET", "/rest/v1/profiles", FakeReply::json(QJsonArray()));
    // The query itself triggers the refresh, and has to wait for it, since the header is checked
    // against the new token.
    runTask(client->from("profiles").select("*").execute());
    const QString sent =
        QString::fromUtf8(fake.lastRequestTo("GET", "/rest/v1/profiles").header("authorization"));
    EXPECT_NE(sent, QStringLiteral("Bearer ") + old);
    EXPECT_EQ(sent, QStringLiteral("Bearer ") + client->currentSession()->accessToken);
}

TEST_F(AuthTest, UpdateUserMergesMetadataAndReportsUserUpdated) {
    signIn();
    events.clear();
    // Only consent_ai is sent, so finding the username in the result shows that the metadata was
    // merged and not replaced.
    const BackendUser user =
        runTask(client->updateUser(QJsonObject{{"data", QJsonObject{{"consent_ai", false}}}}));
    EXPECT_EQ(user.userMetadata.value("username").toString(), QStringLiteral("ayse"));
    // A missing key would be an undefined value, not false, so this also shows that the key is
    // present.
    EXPECT_EQ(client->currentSession()->user.userMetadata.value("consent_ai"), QJsonValue(false));
    EXPECT_EQ(events, QStringList{"USER_UPDATED"});
    EXPECT_EQ(fake.userMetadata(userId).value("consent_ai"), QJsonValue(false));
}

TEST_F(AuthTest, UpdateUserWithoutASessionFails) {
    // The fixture leaves the client signed out, so there is no session whose user could be
    // updated.
    EXPECT_THROW(runTask(client->updateUser(QJsonObject{{"password", "x"}})), AuthSessionMissingError);
}

TEST_F(AuthTest, HeadersFollowTheSessionAndTheKeyKind) {
    // The routes answer with empty results of the right form, as this test looks only at the
    // headers sent.
    fake.route("GET", "/rest/v1/*", [](const RecordedRequest&) { return FakeReply::json(QJsonArray()); });
    fake.route("POST", "/rest/v1/rpc/*",
               [](const RecordedRequest&) { return FakeReply::json(QJsonValue()); });
    fake.route("POST", "/functions/v1/*",
               [](const RecordedRequest&) { return FakeReply::json(QJsonObject()); });
    fake.route("GET", "/storage/v1/*", [](const RecordedRequest&) { return FakeReply::text("x", 200); });
    // Makes one call to each kind of endpoint. It runs once per sign-in state, and check() then
    // reads the latest request to each path.
    auto callAll = [&] {
        runTask(client->from("t").execute());
        runTask(client->rpc("p"));
        runTask(client->invokeFunction("f"));
        runTask(client->storage("b").download("a.pdf"));
    };
    struct Expect {
        QString path;
        QByteArray authorization; // empty: no header
    };
    auto check = [&](const QList<Expect>& table, const QString& key) {
        for (const Expect& e : table) {
            // Table reads and downloads are GET, the rest POST. The prefix "/rest/v1/t" does not
            // match "/rest/v1/rpc/p", so the procedure call is looked up as a POST.
            const QString method =
                e.path.startsWith("/rest/v1/t") || e.path.startsWith("/storage") ? "GET" : "POST";
            const RecordedRequest r = fake.lastRequestTo(method, e.path);
            EXPECT_EQ(r.header("apikey"), key.toUtf8()) << e.path.toStdString();
            // Checked apart from the value, so that a missing header is not mistaken for one that
            // is present but empty.
            EXPECT_EQ(r.hasHeader("authorization"), !e.authorization.isEmpty()) << e.path.toStdString();
            EXPECT_EQ(r.header("authorization"), e.authorization) << e.path.toStdString();
        }
    };
    const QByteArray keyBearer = "Bearer " + fake.publishableKey().toUtf8();

    callAll();
    // Signed out, the publishable key stands in as the bearer, except for the edge function, which
    // gets no authorization header at all.
    check({{"/rest/v1/t", keyBearer},
           {"/rest/v1/rpc/p", keyBearer},
           {"/functions/v1/f", {}},
           {"/storage/v1/object/b/a.pdf", keyBearer}},
          fake.publishableKey());

    signIn();
    // After sign-in the user's token replaces the key as bearer on all four paths, while the
    // apikey header stays the same.
    const QByteArray tokenBearer = "Bearer " + client->currentSession()->accessToken.toUtf8();
    callAll();
    check({{"/rest/v1/t", tokenBearer},
           {"/rest/v1/rpc/p", tokenBearer},
           {"/functions/v1/f", tokenBearer},
           {"/storage/v1/object/b/a.pdf", tokenBearer}},
          fake.publishableKey());

    // A key of the old kind goes to edge functions as a bearer too.
    BackendConfig legacy = fake.config();
    legacy.publishableKey = QStringLiteral("eyJhbGciOiJIUzI1NiJ9.legacy.key");
    // The session from the sign-in above is not picked up, because the new client is not
    // initialized. Its requests therefore carry the key again.
    makeClient(legacy);
    callAll();
    const QByteArray legacyBearer = "Bearer " + legacy.publishableKey.toUtf8();
    check({{"/rest/v1/t", legacyBearer}, {"/functions/v1/f", legacyBearer}}, legacy.publishableKey);
}

TEST_F(AuthTest, NoTokenOrPasswordReachesTheDebugLines) {
    DebugCapture capture;
    // Makes the session writes fail, which produces debug lines to search; the sign-in itself
    // still succeeds.
    storage.failWrites = true;
    signIn();
    fake.enqueue("POST", "/auth/v1/token", FakeReply::json(QJsonObject{{"msg", "x"}}, 500));
    // A retryable failure keeps the session, so its token can still be read on the next line.
    EXPECT_THROW(runTask(client->refreshSession()), AuthRetryableError);
    const QString token = client->currentSession()->accessToken;
    // With no lines captured, the loop below would pass without checking anything.
    ASSERT_FALSE(capture.lines().isEmpty()); // the failed writes were logged
    for (const QString& line : capture.lines()) {
        EXPECT_FALSE(line.contains(token)) << line.toStdString();
        EXPECT_FALSE(line.contains(QStringLiteral("gizli123"))) << line.toStdString();
        EXPECT_FALSE(line.contains(QStringLiteral("fake-refresh"))) << line.toStdString();
    }
}

} // namespace
