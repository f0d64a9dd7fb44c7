/*
 * Runs AdminService against an in-process fake backend and checks both directions of the traffic:
 * the exact requests that leave, and the values or error texts that come back. A test queues or
 * routes replies on the fake, drives the service's coroutine to its end with runTask or failureOf,
 * then inspects what the fake recorded. The first tests cover the list reads and their row
 * decoding, the middle ones the writes with their refusals, and the last ones file uploads and
 * digests. Failures are compared as one string made of the exception's kind and its Turkish text,
 * so a changed wording breaks a test here. Queued replies and recorded requests are state within a
 * test, which is why loops that count requests clear the record first.
 */
#include "admin/admin_service.h"
#include "support/backend/signed_in_backend.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <functional>

using namespace zv;
using namespace zv::test;

namespace {

using Items = QList<QPair<QString, QString>>;

// Member order matters: admin is built from b's client, so b has to be declared before it.
// Destruction runs in reverse, so the service goes away before the client it points to.
class AdminContentTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so a fake that could not listen
    // gives one clear failure instead of a series of connection errors.
    void SetUp() override { ASSERT_TRUE(b.fake.isListening()); }
    SignedInBackend b;
    // Gets a plain pointer from b.client.get(); the client stays owned by b.
    AdminService admin{b.client.get()};
    TempDir dir;
};

// Expected in two different situations: when the server refuses with 403, and when a write changed
// no row and the caller's profile turns out not to be an admin's.
const QString kAdminRequired = QStringLiteral("AppError: Bu işlem için admin olmalısın.");

// Replies with empty lists, so no row is decoded and the check rests on the request's query alone.
TEST_F(AdminContentTest, ListsAskNewestFirstWithTheirLimits) {
    struct Case {
        const char* table;
        const char* limit;
        std::function<void(const AdminService&)> read;
    };
    // The limits differ by table, so they are part of the table here. For audit_log the expected
    // query is select=*, limit=300, order=id.desc.nullslast.
    const QList<Case> cases = {
        {"announcements", "100", [](const AdminService& a) { runTask(a.announcements()); }},
        {"message_reports", "200", [](const AdminService& a) { runTask(a.messageReports()); }},
        {"audit_log", "300", [](const AdminService& a) { runTask(a.auditLog()); }},
        {"app_releases", "100", [](const AdminService& a) { runTask(a.releases()); }},
    };
    for (const Case& c : cases) {
        const QString path = QStringLiteral("/rest/v1/") + c.table;
        b.fake.enqueue("GET", path, FakeReply::json(QJsonArray()));
        c.read(admin);
        // Items is a list of pairs, so the comparison depends on order as well as content: select,
        // then limit, then order. An extra parameter fails it too.
        EXPECT_EQ(b.fake.lastRequestTo("GET", path).queryItems(),
                  (Items{{"select", "*"}, {"limit", c.limit}, {"order", "id.desc.nullslast"}}))
            << c.table;
    }
}

// A broken reply fails the whole read, naming the list or the row and column
// in Turkish (compared as QString: the names are not ASCII).
TEST_F(AdminContentTest, ABrokenListOrRowFailsTheReadWithItsTurkishName) {
    // The name is the Turkish label used in both messages. firstColumn is the column the row
    // message must name when the row is empty, which is the first required one the decoder misses.
    struct Case {
        const char* table;
        const char* name;
        const char* firstColumn;
        std::function<QString(const AdminService&)> read;
    };
    // The audit log differs from the others: an empty row fails on action, not on id. Its entries
    // carry no id, as the five-value AuditEntry compared in the next test shows.
    const QList<Case> cases = {
        {"password_reset_requests", "Şifre isteği", "id",
         [](const AdminService& a) { return failureOf(a.openPasswordRequests()); }},
        {"bug_reports", "Hata raporu", "id", [](const AdminService& a) { return failureOf(a.bugReports()); }},
        {"announcements", "Duyuru", "id", [](const AdminService& a) { return failureOf(a.announcements()); }},
        {"message_reports", "Şikayet", "id",
         [](const AdminService& a) { return failureOf(a.messageReports()); }},
        {"audit_log", "Kayıt", "action", [](const AdminService& a) { return failureOf(a.auditLog()); }},
        {"app_releases", "Sürüm", "id", [](const AdminService& a) { return failureOf(a.releases()); }},
    };
    for (const Case& c : cases) {
        const QString path = QStringLiteral("/rest/v1/") + c.table;
        const QString name = QString::fromUtf8(c.name);
        // Valid JSON of the wrong shape: an object where an array is expected. This must fail at
        // the list level, before a row is looked at, so for bug_reports the text is "Hata raporu
        // listesi okunamadı".
        b.fake.enqueue("GET", path, FakeReply::json(QJsonObject{{"id", 1}}));
        EXPECT_EQ(c.read(admin), QStringLiteral("FormatException: %1 listesi okunamadı").arg(name))
            << c.table;
        // Now the list is well formed but its one row has no columns, so decoding gets past the
        // list check and stops at the row. For audit_log the text becomes "Kayıt satırı okunamadı
        // (action)".
        b.fake.enqueue("GET", path, FakeReply::json(QJsonArray{QJsonObject{}}));
        EXPECT_EQ(c.read(admin), QStringLiteral("FormatException: %1 satırı okunamadı (%2)")
                                     .arg(name, QLatin1String(c.firstColumn)))
            << c.table;
    }
}

// Separates three outcomes per column: a null that becomes a default, a null that stays unset, and
// a missing or impossible value that fails the read. Moving a column from one group to another
// changes what the admin lists show.
TEST_F(AdminContentTest, RowsWithNullColumnsReadAsTheirDefaults) {
    b.fake.enqueue("GET", "/rest/v1/announcements",
                   FakeReply::json(QJsonArray{QJsonObject{{"id", 9},
                                                          {"title", "Bakım"},
                                                          {"body", "Cuma gecesi"},
                                                          {"active", true},
                                                          {"created_at", "2026-03-01T08:30:00Z"}},
                                              QJsonObject{{"id", 8},
                                                          {"title", "Eski"},
                                                          {"body", "x"},
                                                          {"active", QJsonValue::Null},
                                                          {"created_at", "2026-02-01T08:30:00.123+00:00"}}}));
    const QList<AdminAnnouncement> announcements = runTask(admin.announcements());
    ASSERT_EQ(announcements.size(), 2);
    // QDateTime equality compares the moment, not the time zone it is expressed in, so an expected
    // value in UTC matches a local one. That is also why the conversion to local time needs its
    // own check on timeSpec below.
    EXPECT_EQ(announcements.at(0), (AdminAnnouncement{9, "Bakım", "Cuma gecesi", true,
                                                      QDateTime(QDate(2026, 3, 1), QTime(8, 30), Qt::UTC)}));
    EXPECT_FALSE(announcements.at(1).active);
    // The second row uses the other timestamp form, with milliseconds and a +00:00 offset instead
    // of Z. It must parse as well and come out in local time.
    EXPECT_EQ(announcements.at(1).createdAt.timeSpec(), Qt::LocalTime);

    b.fake.enqueue("GET", "/rest/v1/message_reports",
                   FakeReply::json(QJsonArray{QJsonObject{{"id", 4},
                                                          {"message_id", QJsonValue::Null},
                                                          {"reporter", "u1"},
                                                          {"sender", QJsonValue::Null},
                                                          {"room", QJsonValue::Null},
                                                          {"snapshot", "selam"},
                                                          {"reason", "spam"},
                                                          {"status", "open"},
                                                          {"created_at", "2026-03-01T08:30:00Z"}},
                                              QJsonObject{{"id", 3},
                                                          {"message_id", qint64(9007199254740)},
                                                          {"reporter", "u1"},
                                                          {"sender", "u2"},
                                                          {"room", "genel"},
                                                          {"snapshot", "x"},
                                                          {"reason", "hakaret"},
                                                          {"status", "resolved"},
                                                          {"created_at", "2026-03-01T08:30:00Z"}}}));
    const QList<MessageReport> reports = runTask(admin.messageReports());
    ASSERT_EQ(reports.size(), 2);
    // Null leaves these three unset rather than turning them into 0 or an empty string, so a
    // caller can tell "no room" from a room with an empty name.
    EXPECT_FALSE(reports.at(0).messageId || reports.at(0).sender || reports.at(0).room);
    // The id is far above the 32-bit limit of 4294967296, so a narrower integer anywhere on the
    // way would change it. It is still below 2^53, so a JSON number held as a double carries it
    // exactly.
    EXPECT_EQ(reports.at(1).messageId, 9007199254740);
    EXPECT_EQ(reports.at(1).sender, QString("u2"));
    EXPECT_EQ(reports.at(1).room, QString("genel"));
    EXPECT_EQ(reports.at(1).status, "resolved");

    b.fake.enqueue("GET", "/rest/v1/audit_log",
                   FakeReply::json(QJsonArray{QJsonObject{{"id", 2},
                                                          {"actor_name", QJsonValue::Null},
                                                          {"action", "set_flag"},
                                                          {"target", QJsonValue::Null},
                                                          {"detail", QJsonValue::Null},
                                                          {"created_at", "2026-03-01T08:30:00Z"}}}));
    const QList<AuditEntry> log = runTask(admin.auditLog());
    ASSERT_EQ(log.size(), 1);
    // Action is the one text column filled in this row; actor, target and detail are null and must
    // come back as nullopt. The row's own id, 2, does not appear in the entry.
    EXPECT_EQ(log.first(), (AuditEntry{std::nullopt, "set_flag", std::nullopt, std::nullopt,
                                       QDateTime(QDate(2026, 3, 1), QTime(8, 30), Qt::UTC)}));

    b.fake.enqueue("GET", "/rest/v1/app_releases",
                   FakeReply::json(QJsonArray{QJsonObject{{"id", 5},
                                                          {"version", "1.0.1"},
                                                          {"url", "https://cdn.example/z.exe"},
                                                          {"sha256", QString(64, 'a')},
                                                          {"notes", QJsonValue::Null},
                                                          {"mandatory", QJsonValue::Null},
                                                          {"active", QJsonValue::Null},
                                                          {"channel", QJsonValue::Null},
                                                          {"created_at", "2026-03-01T08:30:00Z"}},
                                              QJsonObject{{"id", 6},
                                                          {"version", "1.0.10"},
                                                          {"url", "https://cdn.example/z.apk"},
                                                          {"sha256", QString(64, 'b')},
                                                          {"notes", "Düzeltmeler"},
                                                          {"mandatory", true},
                                                          {"active", true},
                                                          {"channel", "android"},
                                                          {"created_at", "2026-03-01T08:30:00Z"}}}));
    const QList<AppRelease> releases = runTask(admin.releases());
    ASSERT_EQ(releases.size(), 2);
    // A null channel reads as "legacy", not as an empty string, so a release without a channel
    // still belongs to a named one.
    EXPECT_EQ(releases.at(0).channel, "legacy");
    // Both flags fall back to false: a release with unknown state counts neither as mandatory nor
    // as active. The notes stay unset.
    EXPECT_FALSE(releases.at(0).mandatory || releases.at(0).active || releases.at(0).notes);
    EXPECT_EQ(releases.at(1).channel, "android");
    EXPECT_TRUE(releases.at(1).mandatory && releases.at(1).active);
    EXPECT_EQ(releases.at(1).notes, QString("Düzeltmeler"));

    // A required column missing is a broken reply, not an empty value.
    b.fake.enqueue(
        "GET", "/rest/v1/message_reports",
        FakeReply::json(QJsonArray{QJsonObject{{"id", 1}, {"created_at", "2026-03-01T08:30:00Z"}}}));
    // Several required columns are absent from this row, and the check does not fix which one is
    // named, so it looks at the start of the text alone.
    EXPECT_TRUE(failureOf(admin.messageReports()).startsWith("FormatException"));
    // So is a number no integer can hold, as an id or as the reported message's id.
    b.fake.enqueue(
        "GET", "/rest/v1/announcements",
        FakeReply::json(QJsonArray{QJsonObject{
            {"id", 1e300}, {"title", "t"}, {"body", "b"}, {"created_at", "2026-03-01T08:30:00Z"}}}));
    // 1e300 is a valid JSON number but lies far beyond the 64-bit range of about 9.2e18.
    // Converting it unchecked would give a meaningless id, so the row fails and names the column.
    EXPECT_EQ(failureOf(admin.announcements()), "FormatException: Duyuru satırı okunamadı (id)");
    // message_id may be null, as shown above, but that leniency covers null alone. A value that is
    // present and out of range fails the read instead of being treated as unset. The negative sign
    // covers the lower end of the range.
    b.fake.enqueue("GET", "/rest/v1/message_reports",
                   FakeReply::json(QJsonArray{QJsonObject{{"id", 4},
                                                          {"message_id", -1e300},
                                                          {"reporter", "u1"},
                                                          {"snapshot", "selam"},
                                                          {"reason", "spam"},
                                                          {"status", "open"},
                                                          {"created_at", "2026-03-01T08:30:00Z"}}}));
    EXPECT_EQ(failureOf(admin.messageReports()), "FormatException: Şikayet satırı okunamadı (message_id)");
}

// Pins method, path, query and body of the write calls. The server procedures take their arguments
// by name, so a renamed key such as rid or p_channel would no longer match them.
TEST_F(AdminContentTest, WritesSendExactlyTheirRequest) {
    b.fake.route("POST", "/rest/v1/rpc/*", [](const RecordedRequest&) { return FakeReply::empty(204); });
    b.fake.route("POST", "/rest/v1/announcements",
                 [](const RecordedRequest&) { return FakeReply::empty(201); });
    // Update and delete ask for the changed rows back and treat an empty list as an error, so the
    // fake must return at least one row for these calls to succeed.
    const auto changedRow = [](const RecordedRequest&) {
        return FakeReply::json(QJsonArray{QJsonObject{{"id", 7}}});
    };
    b.fake.route("PATCH", "/rest/v1/announcements", changedRow);
    b.fake.route("DELETE", "/rest/v1/announcements", changedRow);
    // An empty prefer means the header is not compared, which applies to the procedure calls. The
    // call is a plain function pointer, so the lambdas in the table cannot capture anything and
    // must carry their arguments as literals.
    struct Case {
        QCoro::Task<void> (*call)(const AdminService&);
        QString method;
        QString path;
        Items query;
        QByteArray body;
        QByteArray prefer;
    };
    // Bodies are compared byte for byte. QJsonObject keeps its keys sorted, so the expected text
    // lists them alphabetically: active, body, title. The update and delete cases filter with
    // id=eq.7 and select id, which makes the reply list the rows that were changed.
    const QList<Case> cases = {
        {[](const AdminService& a) { return a.publishAnnouncement("Bakım", "Cuma 22:00'de"); },
         "POST",
         "/rest/v1/announcements",
         {},
         R"({"active":true,"body":"Cuma 22:00'de","title":"Bakım"})",
         "return=minimal"},
        {[](const AdminService& a) { return a.setAnnouncementActive(7, false); }, "PATCH",
         "/rest/v1/announcements", Items{{"select", "id"}, {"id", "eq.7"}}, R"({"active":false})",
         "return=representation"},
        {[](const AdminService& a) { return a.deleteAnnouncement(7); }, "DELETE", "/rest/v1/announcements",
         Items{{"select", "id"}, {"id", "eq.7"}}, "", "return=representation"},
        {[](const AdminService& a) { return a.resolveReport(12, "dismissed"); },
         "POST",
         "/rest/v1/rpc/admin_resolve_report",
         {},
         R"({"rid":12,"st":"dismissed"})",
         ""},
        {[](const AdminService& a) { return a.deleteMessage(9007199254740); },
         "POST",
         "/rest/v1/rpc/admin_delete_message",
         {},
         R"({"mid":9007199254740})",
         ""},
        {[](const AdminService& a) {
             // Missing notes are sent as an explicit null rather than left out, so the procedure
             // gets its full set of arguments. The upper-case digest goes out unchanged: 64 times
             // "A" in, 64 times "A" in the body.
             return a.publishRelease("windows", "1.0.11", "https://cdn.example/z.exe", QString(64, 'A'),
                                     std::nullopt, false);
         },
         "POST",
         "/rest/v1/rpc/admin_publish_release_for",
         {},
         R"({"m":false,"n":null,"p_channel":"windows","sha":")" + QByteArray(64, 'A') +
             R"(","u":"https://cdn.example/z.exe","v":"1.0.11"})",
         ""},
        {[](const AdminService& a) {
             // The counterpart of the case above: notes given as text, including a non-ASCII
             // letter that must leave as UTF-8, and the mandatory flag set, which arrives as m.
             return a.publishRelease("android", "2", "https://cdn.example/z.apk", QString(64, 'f'),
                                     QString("Yeni menü"), true);
         },
         "POST",
         "/rest/v1/rpc/admin_publish_release_for",
         {},
         R"({"m":true,"n":"Yeni menü","p_channel":"android","sha":")" + QByteArray(64, 'f') +
             R"(","u":"https://cdn.example/z.apk","v":"2"})",
         ""},
        {[](const AdminService& a) { return a.setReleaseActive(5, true); },
         "POST",
         "/rest/v1/rpc/admin_set_release_active",
         {},
         R"({"flag":true,"rid":5})",
         ""},
    };
    for (const Case& c : cases) {
        // Clearing before the call makes the count below belong to this case alone. It proves that
        // a successful write takes one request, with no extra look at the profile.
        b.fake.clearRequests();
        runTask(c.call(admin));
        // Has to be an ASSERT: with an empty list, first() in the next statement would be invalid.
        ASSERT_EQ(b.fake.requests().size(), 1) << c.path.toStdString();
        const RecordedRequest r = b.fake.requests().first();
        EXPECT_EQ(r.method, c.method);
        EXPECT_EQ(r.path, c.path);
        EXPECT_EQ(r.queryItems(), c.query) << c.path.toStdString();
        EXPECT_EQ(r.body, c.body) << c.path.toStdString();
        if (!c.prefer.isEmpty())
            EXPECT_EQ(r.header("prefer"), c.prefer) << c.path.toStdString();
    }
}

// Covers how a failed call is worded, in four groups: a plain refusal, a write that changed
// nothing, a text from the server that passes through, and a database check whose text is
// replaced.
TEST_F(AdminContentTest, RefusalsAndSilentNoOpsAreErrors) {
    using Call = QCoro::Task<void> (*)(const AdminService&);
    struct Case {
        Call call;
        QString method;
        QString path;
    };
    // The reads return tasks that carry a list, so they are wrapped in small coroutines that await
    // and drop the result. This gives them the same void signature as the writes and lets one
    // table hold both.
    const QList<Case> cases = {
        {[](const AdminService& a) -> QCoro::Task<void> { co_await a.announcements(); }, "GET",
         "/rest/v1/announcements"},
        {[](const AdminService& a) -> QCoro::Task<void> { co_await a.messageReports(); }, "GET",
         "/rest/v1/message_reports"},
        {[](const AdminService& a) -> QCoro::Task<void> { co_await a.auditLog(); }, "GET",
         "/rest/v1/audit_log"},
        {[](const AdminService& a) -> QCoro::Task<void> { co_await a.releases(); }, "GET",
         "/rest/v1/app_releases"},
        {[](const AdminService& a) { return a.publishAnnouncement("t", "b"); }, "POST",
         "/rest/v1/announcements"},
        {[](const AdminService& a) { return a.setAnnouncementActive(1, true); }, "PATCH",
         "/rest/v1/announcements"},
        {[](const AdminService& a) { return a.deleteAnnouncement(1); }, "DELETE", "/rest/v1/announcements"},
        {[](const AdminService& a) { return a.resolveReport(1, "resolved"); }, "POST",
         "/rest/v1/rpc/admin_resolve_report"},
        {[](const AdminService& a) { return a.deleteMessage(1); }, "POST",
         "/rest/v1/rpc/admin_delete_message"},
        {[](const AdminService& a) {
             // The expected text is the one for the server's 403, so the empty digest must reach
             // the server and not be turned down locally with another message.
             return a.publishRelease("windows", "1", "https://x", "", std::nullopt, false);
         },
         "POST", "/rest/v1/rpc/admin_publish_release_for"},
        {[](const AdminService& a) { return a.setReleaseActive(1, false); }, "POST",
         "/rest/v1/rpc/admin_set_release_active"},
    };
    for (const Case& c : cases) {
        // 42501 is PostgreSQL's code for insufficient privilege. The server's own word,
        // "yetkisiz", must not show up: the service puts its own sentence in its place.
        b.fake.enqueue(c.method, c.path, FakeReply::restError(403, "42501", "yetkisiz"));
        EXPECT_EQ(failureOf(c.call(admin)), kAdminRequired) << c.path.toStdString();
    }

    // An update or delete that changed no row answers 200 with an empty list:
    // that is not a success. For an admin the row is gone; anybody else was
    // filtered away.
    bool callerIsAdmin = true;
    // The handler captures callerIsAdmin by reference, so one route serves both passes of the loop
    // below with a different answer. The variable has to stay alive as long as a request can reach
    // this route.
    b.fake.route("GET", "/rest/v1/profiles", [&](const RecordedRequest&) {
        return FakeReply::json(QJsonArray{QJsonObject{{"is_admin", callerIsAdmin}}});
    });
    // The same empty reply leads to two texts. With is_admin true the row no longer exists and the
    // admin is told so; with false the caller gets the refusal text.
    for (const bool isAdmin : {true, false}) {
        callerIsAdmin = isAdmin;
        const QString expected = isAdmin ? "AppError: Bu kayıt artık yok; liste yenilendi." : kAdminRequired;
        b.fake.enqueue("PATCH", "/rest/v1/announcements", FakeReply::json(QJsonArray()));
        EXPECT_EQ(failureOf(admin.setAnnouncementActive(1, false)), expected);
        b.fake.enqueue("DELETE", "/rest/v1/announcements", FakeReply::json(QJsonArray()));
        EXPECT_EQ(failureOf(admin.deleteAnnouncement(1)), expected);
    }
    // Shows where the distinction comes from: after an empty result the service looks up is_admin
    // in the caller's own profile row, filtered by the signed-in user's id.
    EXPECT_EQ(b.fake.lastRequestTo("GET", "/rest/v1/profiles").queryItems(),
              (Items{{"select", "is_admin"}, {"id", "eq." + b.userId}}));

    // The server's own texts pass on; a row that is gone says the list was reloaded.
    b.fake.enqueue("POST", "/rest/v1/rpc/admin_resolve_report",
                   FakeReply::restError(404, "P0002", "Şikayet bulunamadı."));
    // P0002 is PostgreSQL's "no data found". The server's sentence is kept and " Liste yenilendi."
    // is added to it, whereas the 22023 refusal that follows passes through with nothing added.
    EXPECT_EQ(failureOf(admin.resolveReport(99, "resolved")),
              "AppError: Şikayet bulunamadı. Liste yenilendi.");
    b.fake.enqueue("POST", "/rest/v1/rpc/admin_resolve_report",
                   FakeReply::restError(400, "22023", "Geçersiz durum."));
    EXPECT_EQ(failureOf(admin.resolveReport(99, "x")), "AppError: Geçersiz durum.");

    // An old release outside the version bound cannot be switched on: the table's check
    // refuses it, and the admin reads the form's Turkish rule instead of the database's text.
    b.fake.enqueue("POST", "/rest/v1/rpc/admin_set_release_active",
                   FakeReply::restError(400, "23514",
                                        "new row for relation \"app_releases\" violates check constraint "
                                        "\"app_releases_version_check\""));
    // 23514 is PostgreSQL's check violation. Its raw text names the table and the constraint, and
    // neither may appear in the message.
    EXPECT_EQ(failureOf(admin.setReleaseActive(3, true)), "AppError: Sürüm 1.0.1 gibi olmalı.");
}

// Tells a missing procedure from a procedure that refuses. PGRST202 is PostgREST's code for a
// function it cannot find, and it leads to the set-up hint; an error raised inside an existing
// procedure keeps its own text.
TEST_F(AdminContentTest, PublishingWithoutTheProcedureExplainsTheSetUp) {
    const char* path = "/rest/v1/rpc/admin_publish_release_for";
    struct Case {
        FakeReply reply;
        QString expected;
    };
    const QList<Case> cases = {
        {FakeReply::restError(
             404, "PGRST202",
             "Could not find the function public.admin_publish_release_for(m, n, p_channel, sha, "
             "u, v) in the schema cache"),
         "AppError: Önce docs/supabase-guncelleme-kanali.sql dosyasını Supabase'de çalıştırmalısın."},
        {FakeReply::restError(400, "22023", "Geçersiz kanal."), "AppError: Geçersiz kanal."},
    };
    for (const Case& c : cases) {
        b.fake.enqueue("POST", path, c.reply);
        // The channel "linux" is sent as given; the verdict on it comes from the server's reply,
        // here "Geçersiz kanal.".
        EXPECT_EQ(failureOf(admin.publishRelease("linux", "1.0", "https://x", QString(64, '0'), std::nullopt,
                                                 false)),
                  c.expected);
    }
}

// 1,000,000 times "a": a standard SHA-256 test vector, long enough to span many chunks.
const QByteArray kMillionA(1'000'000, 'a');
// Serves both the upload test and the fileSha256 test, so the two paths must agree on the same
// lower-case hex digest.
const QString kMillionADigest =
    QStringLiteral("cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");

// Checks that the object name comes from the last part of the given name and that the whole file
// arrives in one request. The returned digest and public address must fit what was sent.
TEST_F(AdminContentTest, UploadStoresTheBaseNameAtTheTopOfTheBucket) {
    // The path on disk and the name passed to the upload are separate arguments. The same file is
    // stored below under five names, so the object name must follow the argument and not the path.
    const QString file = dir.write("dist/Kurulum-1.2.3.exe", kMillionA);
    // Answers as the storage service does, with the bucket and object as Key: a request for
    // /storage/v1/object/releases/evil.exe yields "releases/evil.exe".
    b.fake.route("POST", "/storage/v1/object/releases/*", [](const RecordedRequest& r) {
        return FakeReply::json(QJsonObject{{"Key", r.path.mid(QString("/storage/v1/object/").size())}});
    });
    struct Case {
        QString name;
        QString objectPath; // decoded, below /storage/v1/object/
        QByteArray contentType;
    };
    // Both kinds of slash count as separators, so "../../course-pdfs/u1/evil.exe" becomes evil.exe
    // and the Windows path becomes setup.apk; no directory part can lead into another bucket. The
    // .apk ending is matched without regard to case, while the stored name keeps its spelling.
    // Spaces, "?" and "#" stay part of the name.
    const QList<Case> cases = {
        {"Kurulum-1.2.3.exe", "releases/Kurulum-1.2.3.exe", "application/octet-stream"},
        {"Zelvora 1.0.APK", "releases/Zelvora 1.0.APK", "application/vnd.android.package-archive"},
        {"../../course-pdfs/u1/evil.exe", "releases/evil.exe", "application/octet-stream"},
        {"C:\\Users\\ali\\dist\\..\\setup.apk", "releases/setup.apk",
         "application/vnd.android.package-archive"},
        {"a?b#c.exe", "releases/a?b#c.exe", "application/octet-stream"},
    };
    for (const Case& c : cases) {
        b.fake.clearRequests();
        const ReleaseUpload up = runTask(admin.uploadReleaseFile(file, c.name));
        ASSERT_EQ(b.fake.requests().size(), 1) << c.name.toStdString();
        const RecordedRequest r = b.fake.requests().first();
        EXPECT_EQ(r.path, "/storage/v1/object/" + c.objectPath) << c.name.toStdString();
        // For "a?b#c.exe" an unescaped "?" would start a query and cut the object name to "a", so
        // an empty query proves that it was encoded.
        EXPECT_TRUE(r.rawQuery.isEmpty());
        EXPECT_EQ(r.header("content-type"), c.contentType);
        // With upsert off, the server does not replace an object of the same name. It reports a
        // duplicate instead, which the next test covers.
        EXPECT_EQ(r.header("x-upsert"), "false");
        EXPECT_EQ(r.header("cache-control"), "max-age=3600");
        // Compared inside EXPECT_TRUE, so a mismatch does not print the million bytes.
        EXPECT_TRUE(r.body == kMillionA);
        EXPECT_FALSE(up.alreadyThere);
        EXPECT_EQ(up.sha256, kMillionADigest);
        const QString objectName = c.objectPath.mid(QString("releases/").size());
        // The public address needs the name percent-encoded, unlike the decoded path above:
        // "Zelvora 1.0.APK" ends as Zelvora%201.0.APK and "a?b#c.exe" as a%3Fb%23c.exe.
        EXPECT_EQ(up.publicUrl, b.fake.url().toString() + "/storage/v1/object/public/releases/" +
                                    QString::fromLatin1(QUrl::toPercentEncoding(objectName)));
    }
    // Nothing usable left of the name: nothing is read or sent.
    b.fake.clearRequests();
    // Four ways to end up without a name: empty from the start, a parent reference, nothing after
    // the last slash, and whitespace alone.
    for (const QString name : {"", "..", "dist/", " \t"})
        EXPECT_EQ(failureOf(admin.uploadReleaseFile(file, name)), "AppError: Dosya adı geçersiz.");
    EXPECT_TRUE(b.fake.requests().isEmpty());
}

// Maps storage errors, local file errors and broken connections to their texts, and treats an
// object that is already there as a result instead of a failure.
TEST_F(AdminContentTest, UploadFailuresReadAsTheirTexts) {
    const QString file = dir.write("z.exe", "abc");
    const char* path = "/storage/v1/object/releases/z.exe";
    // Takes the HTTP status and the statusCode in the body separately, because the two can
    // disagree: a duplicate may arrive as HTTP 400 with "409" inside.
    const auto storageError = [](int status, const QString& statusCode, const QString& error,
                                 const QString& message) {
        return FakeReply::json(
            QJsonObject{{"statusCode", statusCode}, {"error", error}, {"message", message}}, status);
    };
    struct Case {
        FakeReply reply;
        QString expected; // empty: the object is already there
    };
    // The rules are tried in a fixed order: duplicate, missing permission, too large, then the
    // general text with the server's message. So HTTP 413 marked "Unauthorized" reads as a
    // permission problem, and HTTP 403 marked "Duplicate" counts as already there. Texts in the
    // body count too: a 500 with "Payload too large" still gives the size message.
    const QList<Case> cases = {
        {storageError(409, "409", "Duplicate", "The resource already exists"), ""},
        {storageError(400, "409", "Duplicate", "The resource already exists"), ""},
        {storageError(403, "403", "Unauthorized", "Forbidden"),
         "AppError: Yükleme izni yok: önce docs/supabase-yayin-yukleme.sql dosyasını Supabase'de çalıştır."},
        {storageError(400, "403", "Unauthorized", "new row violates row-level security policy"),
         "AppError: Yükleme izni yok: önce docs/supabase-yayin-yukleme.sql dosyasını Supabase'de çalıştır."},
        {storageError(413, "413", "Payload too large", "Payload too large"),
         "AppError: Dosya çok büyük (Supabase sınırı aşıldı)."},
        {storageError(400, "413", "Payload too large", "The object exceeded the maximum allowed size"),
         "AppError: Dosya çok büyük (Supabase sınırı aşıldı)."},
        {storageError(500, "500", "internal", "Depolama Arızası"),
         "AppError: Yükleme başarısız: Depolama Arızası"},
        // The first rule that fits wins.
        {storageError(403, "403", "Duplicate", "The resource already exists"), ""},
        {storageError(413, "413", "Unauthorized", "violates policy"),
         "AppError: Yükleme izni yok: önce docs/supabase-yayin-yukleme.sql dosyasını Supabase'de çalıştır."},
        {storageError(500, "500", "x", "Payload too large"),
         "AppError: Dosya çok büyük (Supabase sınırı aşıldı)."},
    };
    // An existing object is read back; here it holds the same bytes.
    b.fake.route("GET", "/storage/v1/object/public/releases/z.exe", [](const RecordedRequest&) {
        // Must equal the content of the local z.exe, "abc", because the duplicate cases below
        // expect the upload to be accepted as already there.
        return FakeReply::text("abc", 200, "application/octet-stream");
    });
    for (const Case& c : cases) {
        b.fake.enqueue("POST", path, c.reply);
        if (c.expected.isEmpty()) {
            // A duplicate with equal content still returns a complete result. The digest and
            // public address are filled in as after a fresh upload, so the caller can go on to
            // publish the release.
            const ReleaseUpload up = runTask(admin.uploadReleaseFile(file, "z.exe"));
            EXPECT_TRUE(up.alreadyThere);
            EXPECT_EQ(up.publicUrl, b.fake.url().toString() + "/storage/v1/object/public/releases/z.exe");
            EXPECT_EQ(up.sha256, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
        } else {
            EXPECT_EQ(failureOf(admin.uploadReleaseFile(file, "z.exe")), c.expected);
        }
    }

    // An unreadable file is a file error, and nothing is sent.
    b.fake.clearRequests();
    // Two kinds of unreadable path: a file that does not exist, and a directory, which exists but
    // cannot be read as a file.
    for (const QString missing : {dir.file("yok.exe"), dir.path()}) {
        const QString failure = failureOf(admin.uploadReleaseFile(missing, "yok.exe"));
        EXPECT_TRUE(failure.startsWith("FileSystemException: ")) << failure.toStdString();
    }
    EXPECT_TRUE(b.fake.requests().isEmpty());

    // A transfer that breaks off is a lost line, never a finished upload.
    const QStringList cut =
        failuresOfCutTransfers(b.fake, "POST", path, FakeReply::json(QJsonObject{{"Key", "releases/z.exe"}}),
                               [&] { return admin.uploadReleaseFile(file, "z.exe"); });
    // The list must hold this one text and nothing else, so a cut transfer can neither pass as a
    // success nor surface with another wording.
    EXPECT_EQ(cut, QStringList{"AppError: İnternet bağlantısı koptu, tekrar dene."});

    // An upload that stalls ends in the same text as a lost line.
    FakeReply hang;
    hang.hang = true;
    b.fake.enqueue("POST", path, hang);
    // Works on a copy of the configuration with a 200 ms limit, so the stalled request ends
    // quickly. The fixture's own client keeps its settings, hence the second client.
    BackendConfig quick = b.fake.config();
    quick.requestTimeout = std::chrono::milliseconds(200);
    // The client receives a pointer to this storage, so the storage is declared first and outlives
    // it.
    MemorySessionStorage quickStorage;
    BackendClient impatient(quick, &quickStorage);
    runTask(impatient.initialize());
    // The temporary service lives until the end of the full expression, and failureOf has run the
    // task to its end by then.
    EXPECT_EQ(failureOf(AdminService(&impatient).uploadReleaseFile(file, "z.exe")),
              "AppError: İnternet bağlantısı koptu, tekrar dene.");

    // Nothing listens.
    BackendConfig dead = b.fake.config();
    {
        // Borrows an address from a second fake that is destroyed at the end of this block. What
        // remains in dead.url is a well-formed local address with nobody behind it, so connecting
        // fails.
        FakeBackend closed;
        dead.url = closed.url();
    }
    MemorySessionStorage storage;
    BackendClient offline(dead, &storage);
    runTask(offline.initialize());
    EXPECT_EQ(failureOf(AdminService(&offline).uploadReleaseFile(file, "z.exe")),
              "AppError: İnternet bağlantısı koptu, tekrar dene.");
}

// fileSha256 is static and is called without a client, so it works on a local file with no request
// involved.
TEST_F(AdminContentTest, FileDigestIsLowerCaseHex) {
    struct Case {
        QByteArray content;
        QString digest;
    };
    // An empty file is valid input and has the well-known SHA-256 of zero bytes, so it must not be
    // reported as unreadable.
    const QList<Case> cases = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {kMillionA, kMillionADigest},
    };
    // The passes write to the same file name, so the digest has to come from the current content
    // and not from an earlier result for that path.
    for (const Case& c : cases)
        EXPECT_EQ(runTask(AdminService::fileSha256(dir.write("f.bin", c.content))), c.digest);
    // A missing file fails with the same kind of error as in the upload, and does not fall back to
    // the digest of empty content.
    EXPECT_TRUE(failureOf(AdminService::fileSha256(dir.file("yok.bin"))).startsWith("FileSystemException: "));
}

} // namespace
