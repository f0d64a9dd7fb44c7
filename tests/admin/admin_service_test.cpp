/*
 * Drives AdminService against a fake backend on the local machine and checks both directions: the
 * exact requests that leave it, and the values or Turkish error texts it makes of the answers. A
 * test sets up replies on b.fake, runs the service's coroutine to its end with runTask, or turns
 * its failure into a string with failureOf, and then reads the recorded requests. Fake and service
 * share the fixture's signed-in client. Timeouts and dead addresses need clients of their own,
 * built from a changed copy of the fake's configuration.
 */
#include "admin/admin_service.h"
#include "support/backend/signed_in_backend.h"

#include <algorithm>

#include <gtest/gtest.h>

using namespace zv;
using namespace zv::test;
using namespace std::chrono_literals;

namespace {

using Items = QList<QPair<QString, QString>>;

// GoogleTest builds a new fixture object for every test, so routes, queued replies and recorded
// requests do not carry over from one test to the next.
class AdminServiceTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp skips the test body. A fake that could not open its port is then
    // reported as just that, and not as a row of puzzling connection errors.
    void SetUp() override { ASSERT_TRUE(b.fake.isListening()); }
    SignedInBackend b;
    // Members are built in the order they are declared and destroyed in reverse. The service gets
    // a plain pointer out of b.client, so b has to stay above it.
    AdminService admin{b.client.get()};
};

// failureOf puts the kind of error before its text, so these comparisons pin both: "AppError: "
// for a failure with a text for the admin, "FormatException" for a reply that could not be read.
TEST_F(AdminServiceTest, GuardMapsRefusalsAndFailures) {
    struct Case {
        FakeReply reply;
        QString expected;
    };
    // Only the bare word "yetkisiz" is replaced by the admin sentence. The second case has the
    // same 403 and 42501 but a longer text, and that text is kept: the choice hangs on the whole
    // message, not on the status, the code or a prefix.
    const QList<Case> cases = {
        {FakeReply::restError(403, "42501", "yetkisiz"), "AppError: Bu işlem için admin olmalısın."},
        {FakeReply::restError(403, "42501", "yetkisiz kullanıcı"), "AppError: yetkisiz kullanıcı"},
        {FakeReply::restError(400, "P0001", "Kurucu rozeti yalnızca kurucu tarafından verilebilir."),
         "AppError: Kurucu rozeti yalnızca kurucu tarafından verilebilir."},
    };
    for (const Case& c : cases) {
        b.fake.enqueue("POST", "/rest/v1/rpc/admin_delete_user", c.reply);
        EXPECT_EQ(failureOf(admin.deleteUser("u1")), c.expected);
    }
    // A table read that never gets an answer.
    FakeReply hang;
    // The fake takes the request and does not answer it, so the client's own timeout is the only
    // thing that can end this call.
    hang.hang = true;
    b.fake.enqueue("GET", "/rest/v1/password_reset_requests", hang);
    BackendConfig quick = b.fake.config();
    // The short limit is set on a copy of the configuration. The fixture's client keeps its own
    // timeout, and this test waits about a fifth of a second.
    quick.requestTimeout = 200ms;
    MemorySessionStorage storage;
    // The client holds a pointer to the storage, so the storage is declared first and is destroyed
    // last.
    BackendClient impatient(quick, &storage);
    runTask(impatient.initialize());
    const QString timedOut = failureOf(AdminService(&impatient).openPasswordRequests());
    EXPECT_TRUE(timedOut.startsWith("AppError: Sunucuya ulaşılamadı: ")) << timedOut.toStdString();
    // A reply of the wrong shape is not dressed up as a server message.
    b.fake.enqueue("POST", "/rest/v1/rpc/admin_stats", FakeReply::json(QJsonArray{1}));
    // The statistics must be a JSON object, and an array was sent. The failure keeps its own type,
    // so a broken contract can be told from a refusal by the server.
    EXPECT_TRUE(failureOf(admin.stats()).startsWith("FormatException"));
}

TEST_F(AdminServiceTest, UserSearchMatchesHostileTextLiterallyAndReportsSuspension) {
    // The route answers each search with the same two rows, whatever the filter says. What is
    // tested is the query that was sent, not any filtering. Row u1 leaves out is_admin and badges,
    // so reading a profile has to cope with absent fields.
    b.fake.route("GET", "/rest/v1/profiles", [](const RecordedRequest&) {
        return FakeReply::json(QJsonArray{
            QJsonObject{{"id", "u1"}, {"username", "irem"}, {"first_name", "İrem"}, {"faculty", "Müh."}},
            QJsonObject{
                {"id", "u2"}, {"username", "can"}, {"is_admin", true}, {"badges", QJsonArray{"admin"}}}});
    });
    b.fake.route("GET", "/rest/v1/suspensions", [](const RecordedRequest&) {
        return FakeReply::json(QJsonArray{QJsonObject{{"user_id", "u2"}}});
    });
    struct Case {
        QString query;
        QString orFilter; // decoded; empty: no filter
    };
    // The text is trimmed, then % and _ get a backslash so that the pattern match takes them
    // literally. Inside the quotes of the filter syntax that backslash is doubled: 50%_x becomes
    // "%50\\%\\_x%". A comma turns into a blank, and brackets or quotes force quoting, so
    // "x),id.eq.(1" stays one value and cannot end the list or add a condition. Plain text such as
    // c++ goes unquoted, and a blank search sends no filter at all.
    const QList<Case> cases = {
        {"  İrem ", "(username.ilike.%İrem%,first_name.ilike.%İrem%,last_name.ilike.%İrem%)"},
        {"50%_x",
         R"x((username.ilike."%50\\%\\_x%",first_name.ilike."%50\\%\\_x%",last_name.ilike."%50\\%\\_x%"))x"},
        {"a,b", R"x((username.ilike."%a b%",first_name.ilike."%a b%",last_name.ilike."%a b%"))x"},
        {"x),id.eq.(1",
         R"x((username.ilike."%x) id.eq.(1%",first_name.ilike."%x) id.eq.(1%",last_name.ilike."%x) id.eq.(1%"))x"},
        {"say \"hi\"",
         R"x((username.ilike."%say \"hi\"%",first_name.ilike."%say \"hi\"%",last_name.ilike."%say \"hi\"%"))x"},
        {"c++", "(username.ilike.%c++%,first_name.ilike.%c++%,last_name.ilike.%c++%)"},
        {"   ", ""},
    };
    for (const Case& c : cases) {
        // Without this, lastRequestTo could return the request of the previous case if the current
        // search sent none, and the check would look at stale data.
        b.fake.clearRequests();
        const QList<AdminUserEntry> found = runTask(admin.searchUsers(c.query));
        const RecordedRequest r = b.fake.lastRequestTo("GET", "/rest/v1/profiles");
        // The items are compared as a list, so their order counts: select, then the optional
        // filter, then limit and order.
        Items expected{
            {"select", "id,username,first_name,last_name,department,faculty,is_admin,badges,created_at"}};
        if (!c.orFilter.isEmpty())
            expected.append({"or", c.orFilter});
        expected.append({{"limit", "200"}, {"order", "created_at.desc.nullslast"}});
        EXPECT_EQ(r.queryItems(), expected) << c.query.toStdString();
        // Fatal on purpose: the lines below index the list, and at(1) on a shorter one would abort
        // the whole test program.
        ASSERT_EQ(found.size(), 2);
        // The flag is not part of the profile row. It comes from the second read, which returned
        // only u2, joined to the profiles by user_id.
        EXPECT_FALSE(found.at(0).suspended);
        EXPECT_TRUE(found.at(1).suspended);
        EXPECT_TRUE(found.at(1).profile.isAdmin);
    }
    // The suspension read asks just for the ids that the search found, in the order of the rows.
    EXPECT_EQ(b.fake.lastRequestTo("GET", "/rest/v1/suspensions").queryItems(),
              (Items{{"select", "user_id"}, {"user_id", "in.(u1,u2)"}}));
    // A plus travels encoded, so the server cannot read it as a blank.
    runTask(admin.searchUsers("c++"));
    // This looks at the raw query because the decoded items would show c++ whether or not the plus
    // signs had been encoded.
    EXPECT_TRUE(b.fake.lastRequestTo("GET", "/rest/v1/profiles").rawQuery.contains("%2B%2B"));
}

// With no profiles the id list would be an empty "in.()", so the second request is left out
// altogether.
TEST_F(AdminServiceTest, NoRowsNoSuspensionRead) {
    b.fake.enqueue("GET", "/rest/v1/profiles", FakeReply::json(QJsonArray()));
    EXPECT_TRUE(runTask(admin.searchUsers("yok")).isEmpty());
    EXPECT_TRUE(b.fake.requestsTo("GET", "/rest/v1/suspensions").isEmpty());
}

// The look-up drops repeated ids but keeps the order of their first appearance: a, b, a is asked
// as "in.(a,b)". An id without a row, here b, is missing from the result and not mapped to an
// empty name, so callers must handle the gap.
TEST_F(AdminServiceTest, UsernamesAskOnceForDistinctIdsAndNeverForNone) {
    EXPECT_TRUE(runTask(admin.usernames({})).isEmpty());
    EXPECT_TRUE(b.fake.requests().isEmpty());
    b.fake.enqueue("GET", "/rest/v1/profiles",
                   FakeReply::json(QJsonArray{QJsonObject{{"id", "a"}, {"username", "ayse"}}}));
    const QHash<QString, QString> names = runTask(admin.usernames({"a", "b", "a"}));
    EXPECT_EQ(names, (QHash<QString, QString>{{"a", "ayse"}}));
    ASSERT_EQ(b.fake.requestsTo("GET", "/rest/v1/profiles").size(), 1);
    EXPECT_EQ(b.fake.lastRequestTo("GET", "/rest/v1/profiles").queryItems(),
              (Items{{"select", "id,username"}, {"id", "in.(a,b)"}}));
}

TEST_F(AdminServiceTest, OpenPasswordRequestsAndBugReports) {
    // The first row has a null contact and the second a real one, so one reply covers both
    // readings of an optional field.
    b.fake.enqueue("GET", "/rest/v1/password_reset_requests",
                   FakeReply::json(QJsonArray{QJsonObject{{"id", 12},
                                                          {"user_id", "u1"},
                                                          {"contact", QJsonValue::Null},
                                                          {"created_at", "2026-02-02T10:00:00+00:00"},
                                                          {"contacts_differ", true}},
                                              QJsonObject{{"id", 11},
                                                          {"user_id", "u2"},
                                                          {"contact", "u2@example.com"},
                                                          {"created_at", "2026-02-01T10:00:00+00:00"},
                                                          {"contacts_differ", false}}}));
    const QList<PasswordResetRequest> requests = runTask(admin.openPasswordRequests());
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests.first().id, 12);
    EXPECT_FALSE(requests.first().contact.has_value());
    // The expected value is built in UTC, so the comparison holds in whatever time zone the test
    // runs.
    EXPECT_EQ(requests.first().createdAt, QDateTime(QDate(2026, 2, 2), QTime(10, 0), Qt::UTC));
    EXPECT_TRUE(requests.first().contactsDiffer);
    EXPECT_FALSE(requests.last().contactsDiffer);
    EXPECT_EQ(b.fake.lastRequestTo("GET", "/rest/v1/password_reset_requests").queryItems(),
              (Items{{"select", "id,user_id,contact,created_at,contacts_differ"},
                     {"status", "eq.open"},
                     {"limit", "100"},
                     {"order", "created_at.desc.nullslast"}}));

    b.fake.enqueue("GET", "/rest/v1/bug_reports",
                   FakeReply::json(QJsonArray{QJsonObject{{"id", 3},
                                                          {"user_id", "u1"},
                                                          {"title", "Başlık"},
                                                          {"body", "Açıklama metni"},
                                                          {"app_version", QJsonValue::Null},
                                                          {"status", "fixed"},
                                                          {"admin_note", " not "},
                                                          {"created_at", "2026-02-02T10:00:00Z"}}}));
    const QList<BugReport> reports = runTask(admin.bugReports());
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports.first().status, "fixed");
    EXPECT_FALSE(reports.first().appVersion.has_value());
    // The service hands the note over with its blanks. Trimming is left to the code that shows or
    // sends it.
    EXPECT_EQ(reports.first().adminNote, QString(" not "));
    EXPECT_EQ(b.fake.lastRequestTo("GET", "/rest/v1/bug_reports").queryItems(),
              (Items{{"select", "*"}, {"limit", "200"}, {"order", "id.desc.nullslast"}}));
}

TEST_F(AdminServiceTest, WritesCallTheirProceduresWithTheirParameters) {
    // One wildcard route answers all the procedures with 204 and no body, so the writes have to
    // accept an empty answer as success.
    b.fake.route("POST", "/rest/v1/rpc/*", [](const RecordedRequest&) { return FakeReply::empty(204); });
    struct Case {
        // The lambdas capture nothing and therefore convert to plain function pointers, which lets
        // one table hold calls with different parameters.
        QCoro::Task<void> (*call)(const AdminService&);
        const char* procedure;
        QByteArray body;
    };
    // Bodies are compared byte for byte. QJsonObject keeps its keys sorted, so "flag" stands
    // before "target" whatever order the service inserts them in. The id 9007199254740 does not
    // fit in 32 bits, so narrowing it on the way would show here. A missing note is sent as an
    // explicit null and is not left out.
    const QList<Case> cases = {
        {[](const AdminService& a) { return a.setPortalForEveryone(true); }, "admin_set_flag",
         R"({"k":"ois_for_everyone","v":true})"},
        {[](const AdminService& a) { return a.setSuspended("u1", false); }, "admin_set_suspended",
         R"({"flag":false,"target":"u1"})"},
        {[](const AdminService& a) { return a.setAdmin("u1", true); }, "admin_set_admin",
         R"({"flag":true,"target":"u1"})"},
        {[](const AdminService& a) {
             return a.setBadges("u1", {"gelistirici", "kurucu"});
         },
         "admin_set_badges", R"({"p_badges":["gelistirici","kurucu"],"target":"u1"})"},
        {[](const AdminService& a) { return a.deleteUser("u1"); }, "admin_delete_user", R"({"target":"u1"})"},
        {[](const AdminService& a) { return a.dismissPasswordRequest(9007199254740); },
         "admin_dismiss_password_reset", R"({"rid":9007199254740})"},
        {[](const AdminService& a) { return a.updateBugReport(5, "working", std::nullopt); }, "admin_set_bug",
         R"({"bid":5,"note":null,"st":"working"})"},
        {[](const AdminService& a) { return a.updateBugReport(5, "resolved", QString("Düzeldi")); },
         "admin_set_bug", R"({"bid":5,"note":"Düzeldi","st":"resolved"})"},
    };
    for (const Case& c : cases) {
        runTask(c.call(admin));
        EXPECT_EQ(b.fake.lastRequestTo("POST", QString("/rest/v1/rpc/") + c.procedure).body, c.body)
            << c.procedure;
    }
    // The wildcard route is still in place, yet the statistics arrive: a queued reply is used
    // before a route that matches the same path.
    b.fake.enqueue("POST", "/rest/v1/rpc/admin_stats",
                   FakeReply::json(QJsonObject{
                       {"users", 12},
                       {"by_dept", QJsonArray{QJsonObject{{"department", QJsonValue::Null}, {"n", 2}}}}}));
    const QVariantMap stats = runTask(admin.stats());
    EXPECT_EQ(stats.value("users").toInt(), 12);
    EXPECT_EQ(stats.value("by_dept").toList().size(), 1);
}

// A procedure's "… bulunamadı." (P0002) means another admin removed the row: the
// console is told to reload, and the server's text says which row it was.
TEST_F(AdminServiceTest, ARowAnotherAdminRemovedIsReportedAsGone) {
    struct Case {
        QCoro::Task<void> (*call)(const AdminService&);
        const char* procedure;
        QString serverText;
    };
    const QList<Case> cases = {
        {[](const AdminService& a) { return a.dismissPasswordRequest(9); }, "admin_dismiss_password_reset",
         "Talep bulunamadı."},
        {[](const AdminService& a) { return a.updateBugReport(5, "working", std::nullopt); }, "admin_set_bug",
         "Rapor bulunamadı."},
        {[](const AdminService& a) { return a.resolveReport(4, "resolved"); }, "admin_resolve_report",
         "Şikayet bulunamadı."},
        {[](const AdminService& a) { return a.deleteMessage(77); }, "admin_delete_message",
         "Mesaj bulunamadı."},
        {[](const AdminService& a) { return a.setReleaseActive(3, false); }, "admin_set_release_active",
         "Sürüm bulunamadı."},
    };
    for (const Case& c : cases) {
        b.fake.enqueue("POST", QString("/rest/v1/rpc/") + c.procedure,
                       FakeReply::restError(400, "P0002", c.serverText));
        // The type of the error matters here, so failureOf is not enough. Handlers are tried from
        // top to bottom, and the gone-row type has to stand before the general Error.
        try {
            runTask(c.call(admin));
            ADD_FAILURE() << c.procedure << ": no failure";
        } catch (const AdminRowGoneError& e) {
            EXPECT_EQ(e.message(), c.serverText + " Liste yenilendi.") << c.procedure;
        } catch (const Error& e) {
            ADD_FAILURE() << c.procedure << ": " << e.message().toStdString();
        }
    }
    // Other refusals keep their own text and are no gone row.
    b.fake.enqueue("POST", "/rest/v1/rpc/admin_set_bug",
                   FakeReply::restError(400, "22023", "Geçersiz durum."));
    // The same procedure with code 22023 stays an ordinary error: its text gets no "Liste
    // yenilendi." added, since nothing was reloaded.
    EXPECT_EQ(failureOf(admin.updateBugReport(5, "x", std::nullopt)), "AppError: Geçersiz durum.");
}

TEST_F(AdminServiceTest, ResetPasswordStatusTable) {
    const char* path = "/functions/v1/admin-reset-password";
    struct Case {
        FakeReply reply;
        QString expected;
    };
    // A 404 is taken to mean that the function is not installed, whatever its body says. Otherwise
    // a string under "error" is shown as it is. A number there, or a body that is not JSON, falls
    // back to a text with the status, as in "(500)".
    const QList<Case> cases = {
        {FakeReply::json(QJsonObject{{"ok", true}}), "(no failure)"},
        {FakeReply::json(QJsonObject{{"error", "nope"}}, 404),
         "AppError: Sunucuda admin-reset-password fonksiyonu kurulmamış "
         "(docs/supabase-sifre-sifirlama.sql)."},
        {FakeReply::json(QJsonObject{{"error", "Şifre en az 8 karakter olmalı."}}, 400),
         "AppError: Şifre en az 8 karakter olmalı."},
        {FakeReply::json(QJsonObject{{"error", 5}}, 500), "AppError: Şifre sıfırlanamadı (500)."},
        {FakeReply::text("boom", 500), "AppError: Şifre sıfırlanamadı (500)."},
    };
    for (const Case& c : cases) {
        b.fake.enqueue("POST", path, c.reply);
        EXPECT_EQ(failureOf(admin.resetPassword("u1", "yeni-sifre-123")), c.expected);
    }
    EXPECT_EQ(b.fake.lastRequestTo("POST", path).json().toObject(),
              (QJsonObject{{"user_id", "u1"}, {"password", "yeni-sifre-123"}}));
    // The function is called with the signed-in user's access token, so the server can tell who
    // asks for the reset.
    EXPECT_TRUE(b.fake.lastRequestTo("POST", path).header("authorization").startsWith("Bearer fake-access-"));

    // Nothing listens: a lost connection has its own text.
    BackendConfig dead = b.fake.config();
    {
        // This second fake only lends its address. It is destroyed at the closing brace, after
        // which nothing listens on that port and a connection is refused.
        FakeBackend closed;
        dead.url = closed.url();
    }
    MemorySessionStorage storage;
    BackendClient offline(dead, &storage);
    runTask(offline.initialize());
    EXPECT_EQ(failureOf(AdminService(&offline).resetPassword("u1", "x")),
              "AppError: İnternet bağlantısı yok.");
    // An answer that never comes is the same lost connection.
    FakeReply hang;
    hang.hang = true;
    b.fake.enqueue("POST", path, hang);
    BackendConfig quick = b.fake.config();
    quick.requestTimeout = 200ms;
    MemorySessionStorage quickStorage;
    BackendClient impatient(quick, &quickStorage);
    runTask(impatient.initialize());
    EXPECT_EQ(failureOf(AdminService(&impatient).resetPassword("u1", "yeni-sifre-123")),
              "AppError: İnternet bağlantısı yok.");
    // The same dead address gives another text here: procedure calls report an unreachable server
    // with details after the colon, while the password function has one fixed sentence.
    EXPECT_TRUE(failureOf(AdminService(&offline).setAdmin("u1", true))
                    .startsWith("AppError: Sunucuya ulaşılamadı: "));
}

} // namespace

// A reply that starts and then breaks off must not pass for a complete one. The three calls cover
// the table read, the procedure call and the function call, since each turns a lost connection
// into its text in its own way.
TEST_F(AdminServiceTest, ABrokenTransferIsAConnectionFailureOfEachPath) {
    const auto startsWith = [](const QStringList& seen, const QString& prefix) {
        return std::all_of(seen.begin(), seen.end(), [&](const QString& f) { return f.startsWith(prefix); });
    };
    const QStringList lists =
        failuresOfCutTransfers(b.fake, "GET", "/rest/v1/announcements", FakeReply::json(QJsonArray{}),
                               [&] { return admin.announcements(); });
    EXPECT_TRUE(startsWith(lists, "AppError: Sunucuya ulaşılamadı: ")) << lists.join(" | ").toStdString();
    const QStringList procedures = failuresOfCutTransfers(b.fake, "POST", "/rest/v1/rpc/admin_set_flag",
                                                          FakeReply::json(QJsonValue::Null),
                                                          [&] { return admin.setPortalForEveryone(true); });
    EXPECT_TRUE(startsWith(procedures, "AppError: Sunucuya ulaşılamadı: "))
        << procedures.join(" | ").toStdString();
    const QStringList resets = failuresOfCutTransfers(
        b.fake, "POST", "/functions/v1/admin-reset-password", FakeReply::json(QJsonObject{{"ok", true}}),
        [&] { return admin.resetPassword(QStringLiteral("u1"), QStringLiteral("Yeni-Sifre-42")); });
    // The whole list is compared with a single text, so no cut may lead to a different message.
    EXPECT_EQ(resets, QStringList{"AppError: İnternet bağlantısı yok."});

    // A complete reply after all the broken ones is read normally, which shows that the cuts left
    // the shared client usable.
    b.fake.enqueue("GET", "/rest/v1/announcements", FakeReply::json(QJsonArray{}));
    EXPECT_TRUE(runTask(admin.announcements()).isEmpty());
}
