/*
 * Runs AccountService against a fake backend and checks two directions: how user input becomes a
 * request, and how a failure becomes the short Turkish text a user reads. The static helpers are
 * called directly, while the fixture tests go through a real BackendClient, so a test can queue a
 * reply, run the call to its end and then inspect the recorded request. Service, client and
 * session storage share state: a sign-in through the service also changes what the client holds.
 * SetUp creates a user but no session, so a test that needs one must sign in first.
 */
#include "account/account_service.h"
#include "platform/backend/backend_client.h"
#include "support/backend/fake_backend.h"
#include "support/backend/memory_session_storage.h"
#include "support/backend/signed_in_backend.h"
#include "support/run_task.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using namespace zv;
using namespace zv::test;

namespace {

// Joined to a typed username to form the login address. It has to match the domain of the user
// added in SetUp, otherwise signIn() would ask for an account the fake does not have.
const QString kDomain = QStringLiteral("zelvora.test");

// GoogleTest builds a new fixture for each test, so recorded requests, queued replies and the
// session do not carry over from one test to the next.
class AccountServiceTest : public ::testing::Test {
protected:
    // A failed ASSERT here also skips the test body, so a server that could not start shows up as
    // one clear failure instead of many connection errors.
    void SetUp() override {
        ASSERT_TRUE(fake.isListening());
        // Both consents start as true. The consent test relies on this: it reads the AI consent
        // right after sign-in and later checks that the transfer consent outlived an update of the
        // other one.
        userId = fake.addUser("ayse.k@zelvora.test", "gizli123",
                              {{"username", "ayse.k"}, {"consent_transfer", true}, {"consent_ai", true}});
    }
    // Runs the task to its end and returns the text of the AppError it failed with. Another
    // exception type is not caught and fails the test, so a failure that was not translated cannot
    // pass unnoticed.
    QString appErrorOf(QCoro::Task<void> task) {
        try {
            runTask(std::move(task));
        } catch (const AppError& e) {
            return e.message();
        }
        // A marker rather than an empty text, so that a call that wrongly succeeds is readable in
        // the failed comparison.
        return QStringLiteral("<no error>");
    }
    // Passes the bare username; the service adds kDomain to reach the user from SetUp.
    void signIn() { runTask(service.signIn("ayse.k", "gizli123")); }

    // The order of these members matters: client is built from the fake's configuration and a
    // pointer to storage, and service from client. Members are destroyed in reverse, so nothing
    // loses what it refers to while still alive.
    FakeBackend fake;
    MemorySessionStorage storage;
    BackendClient client{fake.config(), &storage};
    AccountService service{client, kDomain};
    QString userId;
};

// Gives a task that fails with the given exception. The unreachable co_return makes this a
// coroutine, so the throw is kept in the task and comes out when it is awaited, not at the call.
// The pointer is taken by value so that the coroutine owns its copy.
QCoro::Task<void> failWith(std::exception_ptr e) {
    std::rethrow_exception(e);
    co_return;
}

// Feeds one failing task per row through run() and expects an AppError with the row's text. run()
// is static, so neither a service nor a server is needed.
TEST(AccountServiceRun, MapsEveryFailureToItsText) {
    // Holding the failure as an exception_ptr lets unrelated exception types share one table.
    struct Case {
        std::exception_ptr failure;
        QString text;
    };
    // Message and status stay the same for these rows, so a difference in the resulting text can
    // come from the code alone. Where the code is not recognised, the server's message shows up
    // behind a prefix.
    auto auth = [](const char* code) {
        return std::make_exception_ptr(AuthApiError("Server says no", 400, QString::fromLatin1(code)));
    };
    // An AppError and a PostgrestError keep their own message, since it is already meant for the
    // user. Retryable and network failures share the lost-connection text whatever the status,
    // here 503 and 0, while a timeout has its own. A storage error and a plain std::runtime_error
    // get a general prefix followed by their message.
    const QList<Case> cases = {
        {std::make_exception_ptr(AppError("Kendi metnim.")), "Kendi metnim."},
        {std::make_exception_ptr(AuthRetryableError("down", 503)), "İnternet bağlantısı yok."},
        {std::make_exception_ptr(AuthRetryableError("refused", 0)), "İnternet bağlantısı yok."},
        {auth("invalid_credentials"), "Kullanıcı adı veya şifre hatalı."},
        {auth("user_already_exists"), "Bu kullanıcı adı alınmış."},
        {auth("email_exists"), "Bu kullanıcı adı alınmış."},
        {auth("weak_password"), "Şifre çok zayıf. En az 6 karakter kullan."},
        {auth("same_password"), "Yeni şifre eskisiyle aynı olamaz."},
        {auth("over_request_rate_limit"), "Çok fazla deneme yapıldı, biraz bekle."},
        {auth("over_email_send_rate_limit"), "Çok fazla deneme yapıldı, biraz bekle."},
        {auth("email_not_confirmed"), "Hesap henüz onaylanmamış."},
        {auth("Invalid_Credentials"), "Giriş hatası: Server says no"}, // codes compare exactly
        {auth(""), "Giriş hatası: Server says no"},
        {std::make_exception_ptr(AuthSessionMissingError()), "Önce giriş yap."},
        {std::make_exception_ptr(PostgrestError("yetkisiz", 400, "42501", "", "")), "yetkisiz"},
        {std::make_exception_ptr(BackendNetworkError("Connection refused")), "İnternet bağlantısı yok."},
        {std::make_exception_ptr(BackendTimeoutError("slow")), "Sunucu yanıt vermedi, tekrar dene."},
        {std::make_exception_ptr(StorageError("Bucket not found", 404)),
         "Sunucuya ulaşılamadı: Bucket not found"},
        {std::make_exception_ptr(std::runtime_error("boom")), "Sunucuya ulaşılamadı: boom"},
    };
    for (const Case& c : cases) {
        // The try block sits inside the loop and the failure below is non-fatal, so one wrong row
        // does not hide the rows after it.
        try {
            runTask(AccountService::run(failWith(c.failure)));
            ADD_FAILURE() << "no failure for " << c.text.toStdString();
        } catch (const AppError& e) {
            EXPECT_EQ(e.message(), c.text);
        }
    }
    // Something that is not an exception object passes unchanged.
    EXPECT_THROW(runTask(AccountService::run(failWith(std::make_exception_ptr(42)))), int);
}

TEST(AccountServiceRun, PassesTheValueThrough) {
    // The lambda captures nothing, so its coroutine does not depend on the lambda object staying
    // alive.
    auto value = []() -> QCoro::Task<int> { co_return 7; };
    EXPECT_EQ(runTask(AccountService::run(value())), 7);
}

TEST(AccountServiceStatic, LoginEmailAndConsentMetadata) {
    // Trims, lowers the case and appends the domain, in that way mapping different spellings of a
    // name to one account.
    EXPECT_EQ(AccountService::loginEmail("  Ayse.K ", kDomain), QStringLiteral("ayse.k@zelvora.test"));
    EXPECT_EQ(AccountService::loginEmail("IŞIK", kDomain),
              QStringLiteral("işik@zelvora.test")); // not the Turkish rule
    // A fixed time makes the whole object comparable, milliseconds included.
    const QDateTime now = QDateTime::fromString("2026-11-19T10:11:12.345Z", Qt::ISODateWithMs);
    // Each consent is stored with its own time in UTC. The version equals the day of the time
    // passed in here, but the sign-up test expects the same version without passing a time.
    EXPECT_EQ(AccountService::consentMetadata(true, true, now),
              (QJsonObject{{"kvkk_version", "2026-11-19"},
                           {"consent_transfer", true},
                           {"consent_transfer_at", "2026-11-19T10:11:12.345Z"},
                           {"consent_ai", true},
                           {"consent_ai_at", "2026-11-19T10:11:12.345Z"}}));
    // With one argument the transfer keys are left out instead of being set to false. An AI-only
    // update can then be merged into the stored data without touching the transfer consent.
    EXPECT_FALSE(AccountService::consentMetadata(false).contains("consent_transfer"));
}

// Covers the address that is sent, a refused password and an unavailable server, which must read
// differently to the user.
TEST_F(AccountServiceTest, SignInUsesTheLoginEmail) {
    // Spaces and capitals are deliberate: the user was added as "ayse.k", so the sign-in works
    // only if the input is normalised first.
    runTask(service.signIn("  Ayse.K ", "gizli123"));
    EXPECT_EQ(service.currentUserId(), userId);
    EXPECT_EQ(fake.lastRequestTo("POST", "/auth/v1/token").json().toObject().value("email").toString(),
              QStringLiteral("ayse.k@zelvora.test"));
    EXPECT_EQ(appErrorOf(service.signIn("ayse.k", "yanlis")),
              QStringLiteral("Kullanıcı adı veya şifre hatalı."));
    // The credentials are right this time, so the failure can come only from the queued 503, which
    // must read as a lost connection and not as a wrong password.
    fake.enqueue("POST", "/auth/v1/token", FakeReply::json(QJsonObject{{"msg", "unavailable"}}, 503));
    EXPECT_EQ(appErrorOf(service.signIn("ayse.k", "gizli123")), QStringLiteral("İnternet bağlantısı yok."));
}

TEST_F(AccountServiceTest, SignUpSendsTrimmedDataAndConsents) {
    // The text fields have spaces on different sides to show that both ends are trimmed. The
    // password has none, so this test says nothing about trimming passwords.
    SignUpRequest r{" Mehmet.Ali ",     "parola99",      " Mehmet ", "Yılmaz ",
                    " Bilgisayar Müh.", " Mühendislik ", true};
    runTask(service.signUp(r));
    const QJsonObject body = fake.lastRequestTo("POST", "/auth/v1/signup").json().toObject();
    // The name is lower-cased both in the address and in the metadata below, while first and last
    // name keep their capitals.
    EXPECT_EQ(body.value("email").toString(), QStringLiteral("mehmet.ali@zelvora.test"));
    EXPECT_EQ(body.value("password").toString(), QStringLiteral("parola99"));
    const QJsonObject data = body.value("data").toObject();
    EXPECT_EQ(data.value("username").toString(), QStringLiteral("mehmet.ali"));
    EXPECT_EQ(data.value("first_name").toString(), QStringLiteral("Mehmet"));
    EXPECT_EQ(data.value("last_name").toString(), QStringLiteral("Yılmaz"));
    EXPECT_EQ(data.value("department").toString(), QStringLiteral("Bilgisayar Müh."));
    EXPECT_EQ(data.value("faculty").toString(), QStringLiteral("Mühendislik"));
    EXPECT_EQ(data.value("kvkk_version").toString(), QStringLiteral("2026-11-19"));
    EXPECT_EQ(data.value("consent_transfer"), QJsonValue(true));
    EXPECT_EQ(data.value("consent_ai"), QJsonValue(true));
    // The service takes the current time here, so the exact value is unknown and only the UTC
    // suffix can be checked.
    EXPECT_TRUE(data.value("consent_ai_at").toString().endsWith('Z'));
    // Both consents come from one reading of the clock; two separate readings could differ by a
    // millisecond.
    EXPECT_EQ(data.value("consent_ai_at"), data.value("consent_transfer_at"));
    // Signing up also signs the user in, with no further call.
    EXPECT_TRUE(service.currentUserId());

    // The same request again normalises to the same address, so the server refuses it as a
    // duplicate.
    EXPECT_EQ(appErrorOf(service.signUp(r)), QStringLiteral("Bu kullanıcı adı alınmış."));
}

// Separates three outcomes: a row gives a profile, no row gives an empty result, and an unreadable
// row gives an AppError.
TEST_F(AccountServiceTest, ProfileRequestAndItsOutcomes) {
    fake.enqueue("GET", "/rest/v1/profiles",
                 FakeReply::json(QJsonArray{QJsonObject{{"id", userId}, {"username", "ayse.k"}}}));
    const auto profile = runTask(service.fetchProfile(userId));
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->username, QStringLiteral("ayse.k"));
    const RecordedRequest r = fake.lastRequestTo("GET", "/rest/v1/profiles");
    // The whole list is compared, so an additional filter or a changed order of the parameters
    // fails too.
    EXPECT_EQ(r.queryItems(), (QList<QPair<QString, QString>>{{"select", "*"}, {"id", "eq." + userId}}));

    // An empty array is a valid answer. The caller must be able to tell "no profile yet" from a
    // failed read, so this does not throw.
    fake.enqueue("GET", "/rest/v1/profiles", FakeReply::json(QJsonArray()));
    EXPECT_FALSE(runTask(service.fetchProfile(userId)));

    // The id is a number instead of text. The user gets a fixed sentence and not the parser's own
    // error.
    fake.enqueue("GET", "/rest/v1/profiles",
                 FakeReply::json(QJsonArray{QJsonObject{{"id", 5}, {"username", "x"}}}));
    try {
        runTask(service.fetchProfile(userId));
        // FAIL() returns from the test, so a missing exception is reported and the catch block is
        // not needed for it.
        FAIL();
    } catch (const AppError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Profil okunamadı."));
    }
}

TEST_F(AccountServiceTest, AnnouncementsRequestAndParsing) {
    fake.enqueue("GET", "/rest/v1/announcements",
                 FakeReply::json(QJsonArray{QJsonObject{{"id", 2},
                                                        {"title", "Yeni"},
                                                        {"body", "b"},
                                                        {"created_at", "2026-11-20T08:00:00.123456+00:00"}},
                                            QJsonObject{{"id", 1},
                                                        {"title", "Eski"},
                                                        {"body", "a"},
                                                        {"created_at", "2026-11-19T08:00:00Z"}}}));
    const auto list = runTask(service.fetchAnnouncements());
    // Fatal on purpose: the lines below index into the list.
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].title, QStringLiteral("Yeni"));
    // The reply has microseconds but QDateTime holds milliseconds, so .123456 is read as .123. The
    // comparison converts to UTC because the stored time is local, as the time-spec check shows.
    EXPECT_EQ(list[0].createdAt.toUTC(),
              QDateTime::fromString("2026-11-20T08:00:00.123Z", Qt::ISODateWithMs));
    EXPECT_EQ(list[0].createdAt.timeSpec(), Qt::LocalTime);
    const RecordedRequest r = fake.lastRequestTo("GET", "/rest/v1/announcements");
    // The server does the filtering, sorting and limiting: active rows, newest first, at most 20,
    // with rows lacking a date at the end.
    EXPECT_EQ(r.queryItems(), (QList<QPair<QString, QString>>{{"select", "id,title,body,created_at"},
                                                              {"active", "eq.true"},
                                                              {"limit", "20"},
                                                              {"order", "created_at.desc.nullslast"}}));
}

// A feature flag fails closed: whatever is not a clear yes counts as off, and the caller gets no
// exception.
TEST_F(AccountServiceTest, FeatureFlagIsTrueOnlyForAnEnabledRow) {
    struct Case {
        FakeReply reply;
        bool expected;
    };
    // Only the JSON value true switches the flag on. Null, the text "true", an empty table and a
    // database error all give false.
    const QList<Case> cases = {
        {FakeReply::json(QJsonArray{QJsonObject{{"enabled", true}}}), true},
        {FakeReply::json(QJsonArray{QJsonObject{{"enabled", false}}}), false},
        {FakeReply::json(QJsonArray{QJsonObject{{"enabled", QJsonValue()}}}), false},
        {FakeReply::json(QJsonArray{QJsonObject{{"enabled", "true"}}}), false},
        {FakeReply::json(QJsonArray()), false},
        {FakeReply::restError(404, "42P01", "missing"), false},
    };
    for (const Case& c : cases) {
        // One reply is queued for one read, so a call that sent a second request would not get the
        // row meant for it.
        fake.enqueue("GET", "/rest/v1/app_flags", c.reply);
        EXPECT_EQ(runTask(service.featureFlag("ois_for_everyone")), c.expected);
    }
    // Read before the offline part below, which talks to a different port and leaves no request in
    // the fake.
    const RecordedRequest r = fake.lastRequestTo("GET", "/rest/v1/app_flags");
    EXPECT_EQ(r.queryItems(),
              (QList<QPair<QString, QString>>{{"select", "enabled"}, {"key", "eq.ois_for_everyone"}}));

    // A copy of the configuration, so the fixture's own client keeps its working address.
    BackendConfig dead = fake.config();
    // Port 1 on the local machine normally has no listener, so the connection is refused at once
    // and the test needs no timeout.
    dead.url = QUrl("http://127.0.0.1:1");
    BackendClient offline(dead, &storage);
    AccountService offlineService(offline, kDomain);
    EXPECT_FALSE(runTask(offlineService.featureFlag("ois_for_everyone")));
}

// Unlike loginEmail(), this request keeps the capitals: "  Ayse.K " is sent as "Ayse.K". The
// contact loses its outer spaces but keeps the inner ones.
TEST_F(AccountServiceTest, PasswordResetRequestIsTrimmedButKeepsCase) {
    fake.enqueue("POST", "/rest/v1/rpc/request_password_reset", FakeReply::empty(204));
    runTask(service.requestPasswordReset("  Ayse.K ", " 0555 123 45 67 "));
    EXPECT_EQ(fake.lastRequestTo("POST", "/rest/v1/rpc/request_password_reset").json(),
              QJsonValue(QJsonObject{{"p_username", "Ayse.K"}, {"p_contact", "0555 123 45 67"}}));

    // A text raised by the database is already written for the user, so it must arrive without
    // prefix or change.
    fake.enqueue("POST", "/rest/v1/rpc/request_password_reset",
                 FakeReply::restError(400, "P0001", "Bu kullanıcı için açık bir istek var."));
    EXPECT_EQ(appErrorOf(service.requestPasswordReset("x", "y")),
              QStringLiteral("Bu kullanıcı için açık bir istek var."));
}

TEST_F(AccountServiceTest, ChangePassword) {
    // Without a session the call must stop before it reaches the network, which the empty request
    // list confirms.
    EXPECT_EQ(appErrorOf(service.changePassword("gizli123", "yenisi1")), QStringLiteral("Önce giriş yap."));
    EXPECT_TRUE(fake.requests().isEmpty());

    signIn();
    // A wrong current password gets its own text here and not the sign-in wording about username
    // or password.
    EXPECT_EQ(appErrorOf(service.changePassword("yanlis", "yenisi1")),
              QStringLiteral("Mevcut şifre yanlış."));
    EXPECT_EQ(fake.userPassword(userId), QStringLiteral("gizli123"));
    // The current password is checked before the update is sent, so with a wrong one no PUT goes
    // out and the stored password stays as it was.
    EXPECT_TRUE(fake.requestsTo("PUT", "/auth/v1/user").isEmpty());

    // The current password is right in this case and the next, so these refusals concern the new
    // password.
    EXPECT_EQ(appErrorOf(service.changePassword("gizli123", "gizli123")),
              QStringLiteral("Yeni şifre eskisiyle aynı olamaz."));
    EXPECT_EQ(appErrorOf(service.changePassword("gizli123", "123")),
              QStringLiteral("Şifre çok zayıf. En az 6 karakter kullan."));
    // The old password is still accepted as the current one, which also shows that the refused
    // attempts changed nothing.
    runTask(service.changePassword("gizli123", "yenisi1"));
    EXPECT_EQ(fake.userPassword(userId), QStringLiteral("yenisi1"));
}

// The session ran out (its refresh refused, as after an admin reset the password): an
// account action asks to sign in again, in Turkish.
TEST_F(AccountServiceTest, AnActionAfterTheSessionRanOutAsksToSignInAgain) {
    // Set before signing in so that the session gets the short-lived token; with one second left,
    // the next action has to refresh it.
    fake.setTokenLifetime(std::chrono::seconds(1));
    signIn();
    // The refresh is now refused, so the client cannot get a usable token and the session is over.
    fake.revokeRefreshTokens();
    EXPECT_EQ(appErrorOf(service.updateAiConsent(false)), QStringLiteral("Önce giriş yap."));
    // The dead session is dropped and not kept, so the rest of the app sees a signed-out user.
    EXPECT_FALSE(service.currentUserId().has_value());
}

TEST_F(AccountServiceTest, AiConsentUpdateAndRead) {
    // Without a session there is no consent to read, although the user's stored metadata has it as
    // true.
    EXPECT_FALSE(service.aiConsentGranted());
    signIn();
    EXPECT_EQ(service.aiConsentGranted(), true);
    int events = 0;
    // Connected after the sign-in, so the count starts with the update. One update must give
    // exactly one event.
    QObject::connect(&service, &AccountService::authEvent, [&] { ++events; });
    runTask(service.updateAiConsent(false));
    EXPECT_EQ(service.aiConsentGranted(), false);
    EXPECT_EQ(events, 1);
    const QJsonObject data =
        fake.lastRequestTo("PUT", "/auth/v1/user").json().toObject().value("data").toObject();
    // The body names the AI consent keys and the version but no transfer key, so the server has
    // nothing to overwrite there.
    EXPECT_EQ(data.keys(), (QStringList{"consent_ai", "consent_ai_at", "kvkk_version"})); // keys come sorted
    // The update is merged into the stored metadata, so the transfer consent from SetUp is still
    // in place.
    EXPECT_EQ(fake.userMetadata(userId).value("consent_transfer"), QJsonValue(true));

    // A consent that is not a bool reads as none.
    runTask(client.updateUser(QJsonObject{{"data", QJsonObject{{"consent_ai", "evet"}}}}));
    EXPECT_FALSE(service.aiConsentGranted());
}

// Passing on token refreshes would make listeners reload account data although the user is the
// same.
TEST_F(AccountServiceTest, AuthEventsAreFilteredToFourKinds) {
    int events = 0;
    QObject::connect(&service, &AccountService::authEvent, [&] { ++events; });
    // Counts as an event even though there is no session to restore.
    runTask(client.initialize());
    signIn();
    runTask(client.refreshSession()); // token refreshed: not passed on
    runTask(service.signOut());
    // Initialisation, sign-in and sign-out give one event each, 1 + 1 + 1 = 3. The fourth kind, a
    // changed user, is counted in the consent test above.
    EXPECT_EQ(events, 3);
}

} // namespace

// A reply that breaks off midway must read as a lost connection, not as malformed data or a server
// fault.
TEST_F(AccountServiceTest, ABrokenTransferIsALostConnection) {
    // The reply is built from a real session for this user, so it would be accepted if it arrived
    // whole.
    const QStringList signIns =
        failuresOfCutTransfers(fake, "POST", "/auth/v1/token", FakeReply::json(fake.issueSession(userId)),
                               [&] { return service.signIn("ayse.k", "gizli123"); });
    // Comparing with a one-element list leaves no room for a second kind of failure among the cut
    // transfers.
    EXPECT_EQ(signIns, QStringList{"AppError: İnternet bağlantısı yok."});
    // A partly received sign-in must not leave a session behind.
    EXPECT_FALSE(client.currentSession().has_value());
    // The read below is then made by a signed-in user, so its failure cannot be blamed on a
    // missing session.
    signIn();
    const QStringList reads =
        failuresOfCutTransfers(fake, "GET", "/rest/v1/announcements", FakeReply::json(QJsonArray{}),
                               [&] { return service.fetchAnnouncements(); });
    EXPECT_EQ(reads, QStringList{"AppError: İnternet bağlantısı yok."});
}
