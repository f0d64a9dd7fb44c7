// The console tabs' view-models (announcements, bug reports, complaints, audit
// log, releases) and the users' bug-report form, against the loopback backend.
#include "account/account_service.h"
#include "account/session_controller.h"
#include "admin/admin_service.h"
#include "admin/ui/announcements_tab.h"
#include "admin/ui/bug_reports.h"
#include "admin/ui/message_reports.h"
#include "admin/ui/releases_tab.h"
#include "core/ui/snack_bar.h"
#include "core/update/update_service.h"
#include "support/backend/signed_in_backend.h"
#include "support/temp_dir.h"

#include <QCryptographicHash>
#include <QDir>
#include <QRegularExpression>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace zv;
using namespace zv::test;

namespace {

// This is the sentence that AdminService puts in place of the server's bare "yetkisiz". The tests
// below expect it to reach the snack bar unchanged.
const QString kAdminRequired = QStringLiteral("Bu işlem için admin olmalısın.");

QJsonObject announcementRow(int id, const QString& title, bool active) {
    return {{"id", id},
            {"title", title},
            {"body", "metin"},
            {"active", active},
            {"created_at", "2026-03-01T08:30:00Z"}};
}

class AdminTabsTest : public ::testing::Test {
protected:
    // The order matters: the profile route must be there before refresh, which reads the profile.
    // An admin profile that did not load stops the test here. The requests are cleared last, so
    // the tests see only what they cause themselves.
    void SetUp() override {
        ASSERT_TRUE(b.fake.isListening());
        // The handler captures this to answer with the id of the signed-in user. That holds
        // because the fake is a member of the same fixture and does not outlive it.
        b.fake.route("GET", "/rest/v1/profiles", [this](const RecordedRequest&) {
            return FakeReply::json(
                QJsonArray{QJsonObject{{"id", b.userId}, {"username", "ali"}, {"is_admin", true}}});
        });
        runTask(session.refresh());
        ASSERT_TRUE(session.profileLoaded());
        b.fake.clearRequests();
    }
    // The paths of the requests since the last clear, with the REST "active" filter marked.
    QStringList trail() const {
        QStringList out;
        for (const RecordedRequest& r : b.fake.requests()) {
            QString step = r.method + ' ' + r.path;
            // The admin's list and the feed for all users read the same path. Only the feed
            // filters by "active", so that parameter tells the two apart in the trail.
            if (r.path == "/rest/v1/announcements" && r.method == "GET")
                step += r.queryValue("active").isEmpty() ? " (liste)" : " (akış)";
            out << step;
        }
        return out;
    }

    // The order of these members is an order of building: the services take the client from b, the
    // session takes the account, and the snack bar takes its owner. Destruction runs the other way
    // round, so the client goes after its users.
    SignedInBackend b;
    AdminService admin{b.client.get()};
    UpdateService updates{b.client.get()};
    AccountService account{*b.client, QStringLiteral("zelvora.test")};
    SessionController session{account};
    QObject owner;
    SnackBar snack{&owner};
    TempDir dir;
};

// ------------------------------------------------------------- announcements

TEST_F(AdminTabsTest, BlankAnnouncementFieldsSendNothing) {
    AdminAnnouncementsModel tab;
    tab.setContext({&admin, &snack});
    tab.setSession(&session);
    // A blank title, a blank body and both empty are each refused before any request. No message
    // appears either, so the return value is the only sign.
    for (const auto& [title, body] :
         QList<QPair<QString, QString>>{{"  ", "metin"}, {"Başlık", " \n\t"}, {"", ""}})
        EXPECT_FALSE(runTask(tab.publishTask(title, body)));
    EXPECT_TRUE(b.fake.requests().isEmpty());
    EXPECT_FALSE(snack.shown());
}

TEST_F(AdminTabsTest, PublishSendsTheTrimmedRowThenReloadsTheListAndThenTheFeed) {
    b.fake.enqueue("POST", "/rest/v1/announcements", FakeReply::empty(201));
    // A route and not a queued reply, because the list and the feed both read this path after the
    // insert.
    b.fake.route("GET", "/rest/v1/announcements", [](const RecordedRequest&) {
        return FakeReply::json(QJsonArray{announcementRow(5, "Bakım", true)});
    });
    AdminAnnouncementsModel tab;
    tab.setContext({&admin, &snack});
    tab.setSession(&session);
    // The spy is attached before the call, so the signal cannot be missed.
    QSignalSpy published(&tab, &AdminAnnouncementsModel::published);
    // publish only starts the work, so the test has to wait for the signal. The other tests run
    // publishTask, which can be awaited and returns whether it succeeded.
    tab.publish("  Bakım  ", "\n Cuma gecesi 22:00 \n");
    ASSERT_TRUE(waitUntil([&] { return published.count() == 1; }));
    EXPECT_EQ(b.fake.requestsTo("POST", "/rest/v1/announcements").first().json(),
              QJsonValue(QJsonObject{{"title", "Bakım"}, {"body", "Cuma gecesi 22:00"}, {"active", true}}));
    // The signal comes after both reloads have been sent, so the trail is complete at this point.
    // The list goes first, then the feed.
    EXPECT_EQ(trail(), (QStringList{"POST /rest/v1/announcements", "GET /rest/v1/announcements (liste)",
                                    "GET /rest/v1/announcements (akış)"}));
    EXPECT_EQ(snack.text(), "Duyuru yayınlandı.");
    ASSERT_EQ(tab.rows().size(), 1);
    EXPECT_EQ(tab.rows().first().toMap().value("tooltip"), "Yayında (kapatmak için dokun)");
    // The session's own copy of the feed is fresh as well, so the admin sees the new announcement
    // there without signing in again.
    EXPECT_EQ(session.announcements().size(), 1);
}

TEST_F(AdminTabsTest, ARefusedChangeReloadsNothingAndAGoneRowReloadsTheList) {
    AdminAnnouncementsModel tab;
    tab.setContext({&admin, &snack});
    tab.setSession(&session);
    // A refusal shows its text and reloads nothing.
    b.fake.enqueue("POST", "/rest/v1/announcements", FakeReply::restError(403, "42501", "yetkisiz"));
    EXPECT_FALSE(runTask(tab.publishTask("Başlık", "Metin")));
    EXPECT_EQ(snack.text(), kAdminRequired);
    b.fake.enqueue("PATCH", "/rest/v1/announcements", FakeReply::restError(403, "42501", "yetkisiz"));
    EXPECT_FALSE(runTask(tab.setActiveTask(5, false)));
    // No read at all has reached this path since the test began, so neither the refused insert nor
    // the refused switch caused a reload.
    EXPECT_TRUE(b.fake.requestsTo("GET", "/rest/v1/announcements").isEmpty());

    // Another admin deleted row 6 meanwhile: no row changes, and the admin
    // learns that it is gone and sees the list without it.
    b.fake.route("GET", "/rest/v1/announcements", [](const RecordedRequest&) {
        return FakeReply::json(QJsonArray{announcementRow(5, "B", false)});
    });
    // The switch and the delete must treat a vanished row alike, so both run through the same
    // checks.
    for (const bool viaDelete : {false, true}) {
        snack.hide();
        b.fake.clearRequests();
        // The answer lists the rows that were changed. An empty array with a success status
        // therefore means that no row had this id, which is how a deleted row is noticed.
        b.fake.enqueue(viaDelete ? "DELETE" : "PATCH", "/rest/v1/announcements",
                       FakeReply::json(QJsonArray()));
        EXPECT_FALSE(runTask(viaDelete ? tab.deleteTask(6) : tab.setActiveTask(6, true)));
        EXPECT_EQ(snack.text(), "Bu kayıt artık yok; liste yenilendi.");
        // After the empty answer the profile is read again, then come the list and the feed. All
        // three reads belong to the expected order.
        EXPECT_EQ(trail(), (QStringList{QString(viaDelete ? "DELETE" : "PATCH") + " /rest/v1/announcements",
                                        "GET /rest/v1/profiles", "GET /rest/v1/announcements (liste)",
                                        "GET /rest/v1/announcements (akış)"}));
        ASSERT_EQ(tab.rows().size(), 1);
        EXPECT_EQ(tab.rows().first().toMap().value("id").toLongLong(), 5);
    }

    // A change that took: the switch reloads without a message, delete says "Silindi.".
    snack.hide();
    // One returned row is the sign that the change took, in contrast to the empty array above.
    b.fake.enqueue("PATCH", "/rest/v1/announcements", FakeReply::json(QJsonArray{QJsonObject{{"id", 5}}}));
    EXPECT_TRUE(runTask(tab.setActiveTask(5, false)));
    // The switch itself shows the new state, so there is no message. The hide before the call
    // makes sure that an old message is not mistaken for a new one.
    EXPECT_FALSE(snack.shown());
    EXPECT_EQ(b.fake.lastRequestTo("PATCH", "/rest/v1/announcements").json(),
              QJsonValue(QJsonObject{{"active", false}}));
    EXPECT_EQ(tab.rows().first().toMap().value("tooltip"), "Kapalı");
    b.fake.enqueue("DELETE", "/rest/v1/announcements", FakeReply::json(QJsonArray{QJsonObject{{"id", 5}}}));
    EXPECT_TRUE(runTask(tab.deleteTask(5)));
    EXPECT_EQ(snack.text(), "Silindi.");
}

// --------------------------------------------------------------- bug reports

TEST_F(AdminTabsTest, BugReportLengthsCountAfterTrimming) {
    struct Case {
        QString title, body, titleError, bodyError;
    };
    // The outer blanks do not count: "  abc  " has 3 characters and needs 4, and the digits 1 to 9
    // between a tab and a line break are 9 and need 10. The second case sits exactly on both
    // limits and passes. Each field is judged by itself.
    const QList<Case> cases = {
        {"  abc  ", "  123456789  ", "En az 4 karakter", "En az 10 karakter"},
        {" abcd ", " 1234567890 ", "", ""},
        {"abcd", "\t123456789\n", "", "En az 10 karakter"},
        {"   ", "1234567890", "En az 4 karakter", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BugReportForm::titleProblem(c.title), c.titleError) << c.title.toStdString();
        EXPECT_EQ(BugReportForm::bodyProblem(c.body), c.bodyError) << c.body.toStdString();
    }
}

TEST_F(AdminTabsTest, BugReportSendsTheExactRowAndReloadsTheList) {
    // Queued before the form is built, because the constructor already starts the first read of
    // the user's reports.
    b.fake.enqueue("GET", "/rest/v1/bug_reports", FakeReply::json(QJsonArray()));
    BugReportForm form(&updates, &session, &snack);
    ASSERT_TRUE(form.signedIn());
    ASSERT_TRUE(waitUntil([&] { return form.reportsLoaded(); })); // the first list, empty
    // An untouched form shows no error, although its empty title would not pass. The check runs on
    // submit.
    EXPECT_TRUE(form.titleError().isEmpty());

    // Refused forms send nothing and name the field.
    b.fake.clearRequests();
    // Both fields are checked even though the first one already fails, so the user sees all the
    // problems at once.
    EXPECT_FALSE(runTask(form.submitTask("  abc ", " 123456789 ")));
    EXPECT_EQ(form.titleError(), "En az 4 karakter");
    EXPECT_EQ(form.bodyError(), "En az 10 karakter");
    EXPECT_TRUE(b.fake.requests().isEmpty());

    b.fake.enqueue("POST", "/rest/v1/bug_reports", FakeReply::empty(201));
    // This answers the reload after the insert. The old status "fixed" and a note of blanks are
    // there to test how the row is shown.
    b.fake.enqueue("GET", "/rest/v1/bug_reports",
                   FakeReply::json(QJsonArray{QJsonObject{{"id", 3},
                                                          {"title", "Ders silinmiyor"},
                                                          {"body", "x"},
                                                          {"status", "fixed"},
                                                          {"admin_note", "  "},
                                                          {"created_at", "2026-03-01T08:30:00Z"}}}));
    QSignalSpy submitted(&form, &BugReportForm::submitted);
    EXPECT_TRUE(runTask(form.submitTask("  Ders silinmiyor ", "\n GNO sayfasında sil çalışmıyor. \n")));
    EXPECT_EQ(submitted.count(), 1);
    // The comparison covers the whole object, so an additional field would fail too. The user id
    // is that of the session, the texts are trimmed, and a new report starts as "open".
    EXPECT_EQ(b.fake.lastRequestTo("POST", "/rest/v1/bug_reports").json(),
              QJsonValue(QJsonObject{{"user_id", b.userId},
                                     {"title", "Ders silinmiyor"},
                                     {"body", "GNO sayfasında sil çalışmıyor."},
                                     {"app_version", "1.0.10 (windows)"},
                                     {"status", "open"}}));
    EXPECT_EQ(snack.text(), "Teşekkürler! Raporun yöneticilere iletildi.");
    ASSERT_EQ(form.reportRows().size(), 1);
    const QVariantMap row = form.reportRows().first().toMap();
    EXPECT_EQ(row.value("label"), "Çözüldü");
    EXPECT_EQ(row.value("tone"), "green");
    EXPECT_EQ(row.value("note"), ""); // blanks only: no note box
    EXPECT_FALSE(form.busy());

    // A refused send keeps the fields (no submitted()) and ends the busy state.
    b.fake.enqueue("POST", "/rest/v1/bug_reports", FakeReply::restError(400, "23514", "Kısıt ihlali"));
    EXPECT_FALSE(runTask(form.submitTask("Başlık", "Yeterince uzun açıklama")));
    // The count is still 1 from the successful send. A listener that empties the fields on
    // submitted() therefore leaves them alone after a refusal.
    EXPECT_EQ(submitted.count(), 1);
    EXPECT_EQ(snack.text(), "Kısıt ihlali");
    EXPECT_FALSE(form.busy());
}

TEST_F(AdminTabsTest, BugReportsOfAnAccountLeaveWithIt) {
    b.fake.enqueue("GET", "/rest/v1/bug_reports",
                   FakeReply::json(QJsonArray{QJsonObject{{"id", 3},
                                                          {"title", "Ders silinmiyor"},
                                                          {"body", "x"},
                                                          {"status", "open"},
                                                          {"admin_note", QJsonValue::Null},
                                                          {"created_at", "2026-03-01T08:30:00Z"}}}));
    BugReportForm form(&updates, &session, &snack);
    ASSERT_TRUE(waitUntil([&] { return form.reportRows().size() == 1; }));
    // The sign-out goes through the client and not through the form. The form has to learn of it
    // from the session, so the test waits for signedIn to change.
    runTask(b.client->signOut());
    ASSERT_TRUE(waitUntil([&] { return !form.signedIn(); }));
    // The flag is reset together with the rows. An empty list that still counted as loaded would
    // tell the next account that it has no reports.
    EXPECT_FALSE(form.reportsLoaded());
    EXPECT_TRUE(form.reportRows().isEmpty());
}

TEST_F(AdminTabsTest, BugStatusLabels) {
    // Several stored words share one label: "resolved", "fixed" and "done" all show as solved, and
    // three others as closed. A word that is not known is shown as it is in the primary tone. Case
    // counts, so "Open" is not "open".
    const QList<QPair<QString, BugStatusLabel>> cases = {
        {"open", {"Açık", "primary"}},           {"working", {"İnceleniyor", "amber"}},
        {"resolved", {"Çözüldü", "green"}},      {"fixed", {"Çözüldü", "green"}},
        {"done", {"Çözüldü", "green"}},          {"dismissed", {"Kapatıldı", "outline"}},
        {"closed", {"Kapatıldı", "outline"}},    {"rejected", {"Kapatıldı", "outline"}},
        {"beklemede", {"beklemede", "primary"}}, {"Open", {"Open", "primary"}},
    };
    for (const auto& [status, label] : cases)
        EXPECT_EQ(bugStatusLabel(status), label) << status.toStdString();
    // The admin chooses among four statuses only, and the list keeps the order in which they are
    // offered.
    EXPECT_EQ(adminBugStatusLabels(), (QList<QPair<QString, QString>>{{"open", "Açık"},
                                                                      {"working", "İnceleniyor"},
                                                                      {"resolved", "Çözüldü"},
                                                                      {"dismissed", "Kapatıldı"}}));
    // The admin's label does not merge the older words, so the console shows what is really stored
    // where the user's form shows "Çözüldü".
    EXPECT_EQ(adminBugStatusLabel("fixed"), "fixed");
}

QJsonObject bugRow(int id, const QString& status, const QString& user) {
    return {{"id", id},
            {"user_id", user},
            {"title", "Hata " + QString::number(id)},
            {"body", "uzun"},
            {"app_version", QJsonValue::Null},
            {"status", status},
            {"admin_note", "not"},
            {"created_at", "2026-03-01T08:30:00Z"}};
}

TEST_F(AdminTabsTest, AdminBugListFiltersOpenAndWorkingAndSavesANullNote) {
    // Five reports with falling ids, one for each kind of status. The route stays in place because
    // every successful save reads the list again.
    b.fake.route("GET", "/rest/v1/bug_reports", [](const RecordedRequest&) {
        return FakeReply::json(QJsonArray{bugRow(5, "open", "u1"), bugRow(4, "resolved", "u2"),
                                          bugRow(3, "working", "u9"), bugRow(2, "dismissed", "u1"),
                                          bugRow(1, "fixed", "u1")});
    });
    // There is no profile for u9, the author of report 3, so one row has to show an unknown name.
    b.fake.route("GET", "/rest/v1/profiles", [](const RecordedRequest&) {
        return FakeReply::json(QJsonArray{QJsonObject{{"id", "u1"}, {"username", "ayse"}},
                                          QJsonObject{{"id", "u2"}, {"username", "veli"}}});
    });
    AdminBugReportsModel tab;
    tab.setContext({&admin, &snack});
    runTask(tab.load());
    const auto ids = [&] {
        QList<qint64> out;
        for (const QVariant& v : tab.rows())
            out << v.toMap().value("id").toLongLong();
        return out;
    };
    EXPECT_TRUE(tab.openOnly());
    // Both "open" and "working" count as open work, so 5 and 3 stay and their order is kept.
    EXPECT_EQ(ids(), (QList<qint64>{5, 3}));
    // The server's time is UTC and the row shows local time. The expected hour is converted in the
    // same way, so the test does not depend on the zone of the machine.
    EXPECT_EQ(tab.rows().at(1).toMap().value("meta").toString(),
              "@? · 1 Mart 2026 " +
                  QDateTime(QDate(2026, 3, 1), QTime(8, 30), Qt::UTC).toLocalTime().toString("HH:mm"));
    // The rows change at once, with no task to run in between: the filter works on the list that
    // is already loaded.
    tab.setOpenOnly(false);
    EXPECT_EQ(ids(), (QList<qint64>{5, 4, 3, 2, 1}));
    const QVariantMap fixed = tab.rows().at(4).toMap();
    EXPECT_EQ(fixed.value("statusLabel"), "fixed");
    // "fixed" is not among the four statuses on offer, so the selection falls back to "open" while
    // the label still shows the stored word.
    EXPECT_EQ(fixed.value("choice"), "open");
    EXPECT_FALSE(fixed.value("amber").toBool());
    EXPECT_TRUE(tab.rows().at(0).toMap().value("amber").toBool());

    // An empty note and a note of blanks both go out as an explicit null, so clearing the field
    // really removes the old note.
    for (const QString& note : {QString(), QStringLiteral("   ")}) {
        b.fake.enqueue("POST", "/rest/v1/rpc/admin_set_bug", FakeReply::json(QJsonValue::Null));
        EXPECT_TRUE(runTask(tab.saveTask(1, "open", note)));
        EXPECT_EQ(b.fake.lastRequestTo("POST", "/rest/v1/rpc/admin_set_bug").json(),
                  QJsonValue(QJsonObject{{"bid", 1}, {"st", "open"}, {"note", QJsonValue::Null}}));
    }
    b.fake.enqueue("POST", "/rest/v1/rpc/admin_set_bug", FakeReply::json(QJsonValue::Null));
    EXPECT_TRUE(runTask(tab.saveTask(3, "resolved", "  Düzeltildi, 1.0.11 ile geliyor. ")));
    EXPECT_EQ(
        b.fake.lastRequestTo("POST", "/rest/v1/rpc/admin_set_bug").json(),
        QJsonValue(QJsonObject{{"bid", 3}, {"st", "resolved"}, {"note", "Düzeltildi, 1.0.11 ile geliyor."}}));
    EXPECT_EQ(snack.text(), "Rapor güncellendi.");
    EXPECT_FALSE(tab.openOnly()); // the choice survives reloads
}

// ---------------------------------------------------------------- complaints

QJsonObject complaintRow(int id, const QString& status, QJsonValue room, QJsonValue messageId,
                         QJsonValue sender = "u2") {
    return {{"id", id},
            {"message_id", messageId},
            {"reporter", "u1"},
            {"sender", sender},
            {"room", room},
            {"snapshot", "<b>kaba</b> söz"},
            {"reason", "hakaret"},
            {"status", status},
            {"created_at", "2026-03-01T08:30:00Z"}};
}

class ComplaintsTest : public AdminTabsTest {
protected:
    // Sets the routes for the list and the names. Only the status of complaint 5 varies, so a test
    // calls this again to let the server's state change before the next reload. It also replaces
    // the profile route of the base fixture, which has done its work by then.
    void serve(const QString& status5) {
        // The status is captured by value, since the handler is called long after this function
        // has returned.
        b.fake.route("GET", "/rest/v1/message_reports", [status5](const RecordedRequest&) {
            return FakeReply::json(QJsonArray{complaintRow(5, status5, "genel", 77),
                                              complaintRow(4, "open", QJsonValue::Null, 76, QJsonValue::Null),
                                              complaintRow(3, "open", "genel", QJsonValue::Null),
                                              complaintRow(2, "resolved", "genel", 75),
                                              complaintRow(1, "dismissed", "genel", 74)});
        });
        b.fake.route("GET", "/rest/v1/profiles", [](const RecordedRequest&) {
            return FakeReply::json(QJsonArray{QJsonObject{{"id", "u1"}, {"username", "ayse"}},
                                              QJsonObject{{"id", "u2"}, {"username", "veli"}}});
        });
    }
};

TEST_F(ComplaintsTest, ButtonsFollowTheStatusAndWhatIsKnownOfTheMessage) {
    serve("open");
    MessageReportsModel tab;
    tab.setContext({&admin, &snack});
    runTask(tab.load());
    struct Row {
        QString header, label;
        bool open, canDelete;
    };
    // Deleting needs three things: an open complaint, a room and a message id. Only the first row
    // has them all. The second has no room and counts as a private message, and its missing sender
    // shows as "@?". The third has no message id. The last two are closed already.
    const QList<Row> expected = {
        {"@ayse → @veli · genel", "Açık", true, true},
        {"@ayse → @? · özel mesaj", "Açık", true, false},
        {"@ayse → @veli · genel", "Açık", true, false},
        {"@ayse → @veli · genel", "Çözüldü", false, false},
        {"@ayse → @veli · genel", "Reddedildi", false, false},
    };
    // Fatal, because the loop indexes the rows by the expected count.
    ASSERT_EQ(tab.rows().size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        const QVariantMap row = tab.rows().at(i).toMap();
        EXPECT_EQ(row.value("header"), expected[i].header) << i;
        EXPECT_EQ(row.value("statusLabel"), expected[i].label) << i;
        EXPECT_EQ(row.value("open").toBool(), expected[i].open) << i;
        EXPECT_EQ(row.value("canDelete").toBool(), expected[i].canDelete) << i;
        // The reported text is handed on with its markup, neither stripped nor escaped.
        EXPECT_EQ(row.value("snapshot"), "<b>kaba</b> söz");
    }
    // One look-up of each distinct user: reporters, then senders present.
    EXPECT_EQ(b.fake.lastRequestTo("GET", "/rest/v1/profiles").queryValue("id"), "in.(u1,u2)");
}

TEST_F(ComplaintsTest, DeleteRemovesTheMessageThenResolvesAndAFailedResolveLeavesItOpen) {
    serve("open");
    MessageReportsModel tab;
    tab.setContext({&admin, &snack});
    runTask(tab.load());
    b.fake.clearRequests();
    b.fake.enqueue("POST", "/rest/v1/rpc/admin_delete_message", FakeReply::json(QJsonValue::Null));
    // The delete succeeds and the second step fails. The two calls are separate requests, so this
    // half-done state can really occur.
    b.fake.enqueue("POST", "/rest/v1/rpc/admin_resolve_report",
                   FakeReply::restError(500, "XX000", "Kapanmadı"));
    EXPECT_FALSE(runTask(tab.deleteMessageTask(5)));
    // Just these two requests, in this order. The message goes first, so a complaint is not closed
    // while its message is still there.
    EXPECT_EQ(trail(), (QStringList{"POST /rest/v1/rpc/admin_delete_message",
                                    "POST /rest/v1/rpc/admin_resolve_report"}));
    // The delete sends the message id from the complaint's row, 77, and not the complaint's own id
    // 5.
    EXPECT_EQ(b.fake.lastRequestTo("POST", "/rest/v1/rpc/admin_delete_message").json(),
              QJsonValue(QJsonObject{{"mid", 77}}));
    EXPECT_EQ(snack.text(), "Kapanmadı");
    // The complaint stays open in the list, so the admin can still close it by hand after the
    // message is gone.
    EXPECT_TRUE(tab.rows().first().toMap().value("open").toBool());

    // A refused delete stops before the complaint is touched.
    b.fake.clearRequests();
    b.fake.enqueue("POST", "/rest/v1/rpc/admin_delete_message",
                   FakeReply::restError(403, "42501", "yetkisiz"));
    EXPECT_FALSE(runTask(tab.deleteMessageTask(5)));
    // The resolve request is absent: closing the complaint now would claim that something was done
    // about a message that still stands.
    EXPECT_EQ(trail(), QStringList{"POST /rest/v1/rpc/admin_delete_message"});
    EXPECT_EQ(snack.text(), kAdminRequired);

    b.fake.clearRequests();
    b.fake.enqueue("POST", "/rest/v1/rpc/admin_delete_message", FakeReply::json(QJsonValue::Null));
    b.fake.enqueue("POST", "/rest/v1/rpc/admin_resolve_report", FakeReply::json(QJsonValue::Null));
    // The server's new state is set before the call, because the reload after a success reads it
    // within the same task.
    serve("resolved");
    EXPECT_TRUE(runTask(tab.deleteMessageTask(5)));
    EXPECT_EQ(b.fake.lastRequestTo("POST", "/rest/v1/rpc/admin_resolve_report").json(),
              QJsonValue(QJsonObject{{"rid", 5}, {"st", "resolved"}}));
    EXPECT_EQ(snack.text(), "Mesaj silindi.");
    EXPECT_FALSE(tab.rows().first().toMap().value("open").toBool());

    // "Reddet" and "Çözüldü" send their status and no message.
    b.fake.enqueue("POST", "/rest/v1/rpc/admin_resolve_report", FakeReply::json(QJsonValue::Null));
    snack.hide();
    EXPECT_TRUE(runTask(tab.resolveTask(4, "dismissed")));
    EXPECT_EQ(b.fake.lastRequestTo("POST", "/rest/v1/rpc/admin_resolve_report").json(),
              QJsonValue(QJsonObject{{"rid", 4}, {"st", "dismissed"}}));
    // Closing a complaint is silent, since the row itself shows the result. Deleting a message
    // reports it.
    EXPECT_FALSE(snack.shown());
    // No message to delete for a direct message or a missing message id.
    b.fake.clearRequests();
    // The model checks its own rows again and does not rely on the button being hidden, so a call
    // for such a row ends before any request.
    EXPECT_FALSE(runTask(tab.deleteMessageTask(4)));
    EXPECT_FALSE(runTask(tab.deleteMessageTask(3)));
    EXPECT_TRUE(b.fake.requests().isEmpty());
}

// A complaint (or its message) another admin handled meanwhile reloads the list.
TEST_F(ComplaintsTest, AGoneComplaintOrMessageReloadsTheList) {
    serve("open");
    MessageReportsModel tab;
    tab.setContext({&admin, &snack});
    runTask(tab.load());
    b.fake.clearRequests();
    b.fake.enqueue("POST", "/rest/v1/rpc/admin_resolve_report",
                   FakeReply::restError(400, "P0002", "Şikayet bulunamadı."));
    // The reload happens inside the failing call, so the changed list must be served before it
    // starts.
    serve("resolved");
    EXPECT_FALSE(runTask(tab.resolveTask(5, "dismissed")));
    // The server's sentence names what is gone, and the second sentence is added by the service.
    // The model shows the whole and then really reloads.
    EXPECT_EQ(snack.text(), "Şikayet bulunamadı. Liste yenilendi.");
    EXPECT_FALSE(b.fake.requestsTo("GET", "/rest/v1/message_reports").isEmpty());
    EXPECT_FALSE(tab.rows().first().toMap().value("open").toBool());

    serve("open");
    // Brings complaint 5 back to open, since the part above left it closed and a closed one has
    // nothing to delete.
    runTask(tab.load());
    b.fake.clearRequests();
    b.fake.enqueue("POST", "/rest/v1/rpc/admin_delete_message",
                   FakeReply::restError(400, "P0002", "Mesaj bulunamadı."));
    EXPECT_FALSE(runTask(tab.deleteMessageTask(5)));
    EXPECT_EQ(snack.text(), "Mesaj bulunamadı. Liste yenilendi.");
    // A message that is already gone also stops the second step. The complaint is not closed
    // automatically, and the reloaded list shows what the other admin did.
    EXPECT_TRUE(b.fake.requestsTo("POST", "/rest/v1/rpc/admin_resolve_report").isEmpty());
    EXPECT_FALSE(b.fake.requestsTo("GET", "/rest/v1/message_reports").isEmpty());
}

TEST_F(AdminTabsTest, AuditRowsJoinWhatIsPresent) {
    const QDateTime at(QDate(2026, 3, 1), QTime(9, 5));
    // The entry holds actor, action, target, detail and time, in that order. Without a target the
    // title has no dash, and without a detail the subtitle has no last part. A missing actor still
    // shows as "@?".
    EXPECT_EQ(auditTitle({std::nullopt, "delete_user", std::nullopt, std::nullopt, at}), "Kullanıcı silme");
    EXPECT_EQ(auditSubtitle({std::nullopt, "delete_user", std::nullopt, std::nullopt, at}),
              "@? · 1 Mart 2026 09:05");
    const AuditEntry full{"mehmet", "set_suspended", "ayse", "true", at};
    EXPECT_EQ(auditTitle(full), "Askıya alma/kaldırma — ayse");
    EXPECT_EQ(auditSubtitle(full), "@mehmet · 1 Mart 2026 09:05 · askıya alındı");
    // An id this version does not know is shown as it is.
    EXPECT_EQ(auditTitle({"mehmet", "merge_accounts", "ayse", std::nullopt, at}), "merge_accounts — ayse");
}

TEST_F(AdminTabsTest, AuditSwitchesNameTheirDirection) {
    struct Case {
        QString action, detail, expected;
    };
    // The stored detail of a switch is only "true" or "false", and its meaning depends on the
    // action: "false" is "askıdan çıkarıldı" for a suspension but "kapatıldı" for a flag. A detail
    // is translated only if the action is a known switch and the value is one of the two.
    const QList<Case> cases = {
        {"set_suspended", "true", "askıya alındı"},
        {"set_suspended", "false", "askıdan çıkarıldı"},
        {"set_admin", "true", "admin yapıldı"},
        {"set_admin", "false", "adminliği alındı"},
        {"set_flag", "false", "kapatıldı"},
        {"set_announcement_active", "true", "yayına alındı"},
        {"set_release_active", "false", "kapatıldı"},
        {"set_badges", "true", "true"}, // not a switch: as written
        {"set_flag", "evet", "evet"},   // not a state: as written
        {"publish_release", "https://x", "https://x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(auditDetailText(c.action, c.detail), c.expected) << c.action.toStdString();
}

// Every action id the server writes into audit_log has a Turkish name.
TEST_F(AdminTabsTest, EveryAuditActionOfTheServerHasATurkishName) {
    // Finds the first quoted word of small letters and underscores after each audit call. The part
    // in between may run over several lines but not past a semicolon, so a call without such a
    // word does not borrow one from the next statement.
    const QRegularExpression written(QStringLiteral(R"(private\.audit\([^;]*?'([a-z_]+)')"));
    QStringList ids;
    // The ids are read from the migration files themselves, so a new action in the database fails
    // this test until it gets a label.
    for (const QFileInfo& f : QDir(QStringLiteral(ZV_BACKEND_MIGRATIONS_DIR))
                                  .entryInfoList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
        QFile file(f.filePath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << f.filePath().toStdString();
        const QString sql = QString::fromUtf8(file.readAll());
        for (const QRegularExpressionMatch& m : written.globalMatch(sql))
            if (!ids.contains(m.captured(1)))
                ids << m.captured(1);
    }
    // A wrong folder or a pattern that no longer matches would leave the list empty, and the loop
    // below would pass without checking anything. The minimum count prevents that.
    ASSERT_GE(ids.size(), 15) << ids.join(' ').toStdString();
    // An unknown id comes back unchanged from auditActionLabel, so a result equal to the id means
    // that the name is missing.
    for (const QString& id : ids)
        EXPECT_NE(auditActionLabel(id), id) << id.toStdString();
}

// ------------------------------------------------------------------ releases

TEST_F(AdminTabsTest, ReleaseFormPatterns) {
    const QString sha(64, 'a');
    const QString versionText = "Sürüm 1.0.1 gibi olmalı.";
    const QString partText = "Sürüm numarasının her parçası en çok 9 basamak olabilir.";
    const QString urlText = "İndirme adresi https:// ile başlamalı.";
    const QString shaText = "SHA-256 64 karakter olmalı (SHA256SUMS.txt'den kopyala).";
    struct Case {
        QString version, url, sha, expected;
    };
    // The checks run in a fixed order and the first failure is reported: form of the version,
    // length of its parts, address, digest. One to four parts are allowed. Length is counted in
    // digits and not in value, so 0000000001 fails with ten digits although it is only 1. Nine
    // digits reach 999999999, which still fits in a 32-bit integer. Outer blanks are ignored, but
    // a line break inside a field fails.
    const QList<Case> cases = {
        {"1", "https://x", sha, ""},
        {"1.0", "https://x", sha, ""},
        {" 1.0.1.2 ", " https://x/a.exe ", " " + sha.toUpper() + " ", ""},
        {"1.0.1.2.3", "https://x", sha, versionText},
        {"1.0.", "https://x", sha, versionText},
        {"v1.0", "https://x", sha, versionText},
        {"1..0", "https://x", sha, versionText},
        {"1.0\n2", "https://x", sha, versionText},
        {"١.٠", "https://x", sha, versionText}, // only ASCII digits
        {"", "", "", versionText},              // first failure wins
        {"1.999999999.0", "https://x", sha, ""},
        {"1.0.99999999999", "https://x", sha, partText},
        {"0000000001", "https://x", sha, partText},
        {"1.0.99999999999", "http://x", sha, partText}, // before the address
        {"1.0", "http://x", sha, urlText},
        {"1.0", "HTTPS://x", sha, urlText},
        {"1.0", "https://x", QString(63, 'a'), shaText},
        {"1.0", "https://x", QString(63, 'a') + 'g', shaText},
        {"1.0", "https://x", sha + "\n" + sha, shaText},
    };
    for (const Case& c : cases)
        EXPECT_EQ(validateReleaseForm(c.version, c.url, c.sha), c.expected) << c.version.toStdString();
}

TEST_F(AdminTabsTest, ReleaseNameGuesses) {
    struct Case {
        QString name;
        std::optional<QString> version;
        QString channel;
    };
    const QList<Case> cases = {
        {"Kurulum-1.2.3.exe", "1.2.3", "windows"},
        {"ZELVORA.APK", std::nullopt, "android"},
        {"zelvora-1.0.10.5.3.exe", "1.0.10.5", "windows"},
        {"app-2.apk", std::nullopt, "android"},
        {"v3.1-beta.Apk", "3.1", "android"},
        {"kurulum.apk.exe", std::nullopt, "windows"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(guessReleaseVersion(c.name), c.version) << c.name.toStdString();
        EXPECT_EQ(releaseChannelForFile(c.name), c.channel) << c.name.toStdString();
    }
}

TEST_F(AdminTabsTest, UploadFillsTheFormFromTheFileName) {
    // Answers like the storage service, with the key of the object. It is cut from the request
    // path, so one route serves whatever file name is uploaded.
    b.fake.route("POST", "/storage/v1/object/releases/*", [](const RecordedRequest& r) {
        return FakeReply::json(QJsonObject{{"Key", r.path.mid(QString("/storage/v1/object/").size())}});
    });
    ReleasesTabModel tab;
    tab.setContext({&admin, &snack});
    // Notes and the mandatory switch are set before the upload to show that it fills in only what
    // it can learn from the file.
    tab.setNotes("Hata düzeltmeleri");
    tab.setMandatory(true);
    runTask(tab.uploadTask(dir.write("Kurulum-1.2.3.exe", "abc")));
    EXPECT_EQ(tab.channel(), "windows");
    EXPECT_EQ(tab.version(), "1.2.3");
    // The address to publish has "public" in its path. The upload itself went to a path without
    // it, so the address cannot simply be copied from the request.
    EXPECT_EQ(tab.url(), b.fake.url().toString() + "/storage/v1/object/public/releases/Kurulum-1.2.3.exe");
    // The file holds the three bytes "abc", and this is the SHA-256 of exactly those bytes, in
    // lower-case hex.
    EXPECT_EQ(tab.sha256(), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(tab.notes(), "Hata düzeltmeleri");
    EXPECT_TRUE(tab.mandatory());
    EXPECT_EQ(snack.text(), "Kurulum-1.2.3.exe yüklendi. Notları yazıp Yayınla'ya bas.");
    // An empty name means that no upload is running. It has to be cleared on every way out, or the
    // form would stay blocked.
    EXPECT_TRUE(tab.uploadingName().isEmpty());

    runTask(tab.uploadTask(dir.write("ZELVORA.APK", "apk")));
    EXPECT_EQ(tab.channel(), "android");
    EXPECT_EQ(tab.version(), "1.2.3"); // no digits in the name: the version stays
    runTask(tab.uploadTask(dir.write("z-1.0.10.5.3.exe", "x")));
    EXPECT_EQ(tab.version(), "1.0.10.5");

    // dir.file only builds the path and writes nothing, so the upload fails on reading the file,
    // before anything could be sent.
    runTask(tab.uploadTask(dir.file("yok.exe")));
    EXPECT_TRUE(snack.text().startsWith("Dosya okunamadı: yok.exe")) << snack.text().toStdString();
    EXPECT_TRUE(tab.uploadingName().isEmpty());
}

// An upload that fails in any way, here for want of a server, leaves the form usable.
TEST_F(AdminTabsTest, EveryFailedUploadEndsTheUpload) {
    MemorySessionStorage storage;
    // An empty configuration has no server address, so the failure comes from the client itself
    // and not from the network. Such an error must end the upload as well.
    BackendClient unconfigured(BackendConfig{}, &storage);
    AdminService offline(&unconfigured);
    ReleasesTabModel tab;
    tab.setContext({&offline, &snack});
    runTask(tab.uploadTask(dir.write("Kurulum-1.2.3.exe", "abc")));
    EXPECT_TRUE(tab.uploadingName().isEmpty());
    EXPECT_EQ(snack.text(), BackendNotConfiguredError().message());
}

// 409: the object is there already. Its bytes decide whether that address
// may be published with the local file's digest.
TEST_F(AdminTabsTest, AnExistingObjectIsUsedOnlyWhenItHoldsTheSameBytes) {
    const QString file = dir.write("Kurulum-2.0.exe", "yeni kurulum");
    const QString stored = "/storage/v1/object/public/releases/Kurulum-2.0.exe";
    // The HTTP status is 400, and the real code 409 stands only in the body. The service has to
    // read the body to recognise the duplicate.
    const FakeReply duplicate = FakeReply::json(QJsonObject{{"statusCode", "409"},
                                                            {"error", "Duplicate"},
                                                            {"message", "The resource already exists"}},
                                                400);
    ReleasesTabModel tab;
    tab.setContext({&admin, &snack});

    b.fake.enqueue("POST", "/storage/v1/object/releases/Kurulum-2.0.exe", duplicate);
    b.fake.enqueue("GET", stored, FakeReply::text("eski kurulum", 200, "application/octet-stream"));
    // The service is asked directly first, for its full text. The same exchange is then queued
    // again and run through the tab, because the first pair of replies has been used up.
    EXPECT_EQ(
        failureOf(admin.uploadReleaseFile(file, "Kurulum-2.0.exe")),
        "AppError: Sunucuda Kurulum-2.0.exe adıyla başka bir dosya var (SHA-256 farklı). Dosyanın adını "
        "değiştirip (örneğin sürüm numarasıyla) yeniden yükle.");
    b.fake.enqueue("POST", "/storage/v1/object/releases/Kurulum-2.0.exe", duplicate);
    b.fake.enqueue("GET", stored, FakeReply::text("eski kurulum", 200, "application/octet-stream"));
    runTask(tab.uploadTask(file));
    // Address and digest stay empty together. Filling in the digest of the local file next to the
    // address of another one would publish a release that fails its check after the download.
    EXPECT_TRUE(tab.url().isEmpty());
    EXPECT_TRUE(tab.sha256().isEmpty());
    EXPECT_TRUE(snack.text().startsWith("Sunucuda Kurulum-2.0.exe adıyla başka bir dosya var"));

    // Unreadable: not verified, so not used.
    b.fake.enqueue("POST", "/storage/v1/object/releases/Kurulum-2.0.exe", duplicate);
    b.fake.enqueue("GET", stored,
                   FakeReply::json(QJsonObject{{"statusCode", "404"}, {"message", "Object not found"}}, 400));
    // Here too the cause stands in the body, and its message is quoted in the brackets. The text
    // says that the file could not be compared, which is not the same as saying that it differs.
    EXPECT_EQ(failureOf(admin.uploadReleaseFile(file, "Kurulum-2.0.exe")),
              "AppError: Sunucudaki Kurulum-2.0.exe okunamadı (Object not found), aynı dosya olduğu "
              "doğrulanamadı.");

    // The same bytes: the existing object is used.
    b.fake.enqueue("POST", "/storage/v1/object/releases/Kurulum-2.0.exe", duplicate);
    b.fake.enqueue("GET", stored, FakeReply::text("yeni kurulum", 200, "application/octet-stream"));
    runTask(tab.uploadTask(file));
    EXPECT_EQ(tab.url(), b.fake.url().toString() + stored);
    // Local and stored bytes are equal, so this digest is right for both, and the upload that was
    // refused counts as done.
    EXPECT_EQ(
        tab.sha256(),
        QString::fromLatin1(QCryptographicHash::hash("yeni kurulum", QCryptographicHash::Sha256).toHex()));
    EXPECT_EQ(snack.text(),
              "Kurulum-2.0.exe zaten yüklüydü, o dosya kullanılacak. Notları yazıp Yayınla'ya bas.");

    // A read-back that breaks off is never taken for the object.
    b.fake.route("POST", "/storage/v1/object/releases/Kurulum-2.0.exe",
                 [duplicate](const RecordedRequest&) { return duplicate; });
    const QStringList cut = failuresOfCutTransfers(
        b.fake, "GET", stored, FakeReply::text("yeni kurulum", 200, "application/octet-stream"),
        [&] { return admin.uploadReleaseFile(file, "Kurulum-2.0.exe"); });
    // Two endings are allowed. Either the break is noticed as a lost connection, or the shortened
    // content is hashed and differs from the local file. What must not happen is that a partial
    // read counts as the same file.
    for (const QString& failure : cut)
        EXPECT_TRUE(failure == "AppError: İnternet bağlantısı koptu, tekrar dene." ||
                    failure.startsWith("AppError: Sunucuda Kurulum-2.0.exe adıyla başka bir dosya var"))
            << failure.toStdString();
}

// A random-access device of any length that makes its bytes up as they are
// read and remembers the largest single read.
class PatternDevice : public QIODevice {
public:
    // The device opens itself, so it can be read right away. No content is stored, only the
    // length, so even a very large one costs no memory.
    explicit PatternDevice(qint64 length) : m_length(length) { open(QIODevice::ReadOnly); }
    qint64 size() const override { return m_length; }
    qint64 largestRead = 0;
    // The first term alone repeats after 256 bytes. The second adds one for every 8192 bytes, so
    // neighbouring blocks differ: position 0 gives 0 and position 8192 gives 1. A block that is
    // skipped or read twice then changes the digest.
    static char byteAt(qint64 i) { return char((i * 131 + (i >> 13)) & 0xff); }

protected:
    // Records how much was asked for and not how much was delivered, since the request shows the
    // size of the reader's buffer. Near the end only the remaining bytes are handed out, and then
    // 0.
    qint64 readData(char* data, qint64 max) override {
        largestRead = qMax(largestRead, max);
        const qint64 n = qMin(max, m_length - pos());
        for (qint64 i = 0; i < n; ++i)
            data[i] = byteAt(pos() + i);
        return n;
    }
    // Has to be defined because the base class leaves it pure virtual. The device is opened for
    // reading only, and -1 reports an error.
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    qint64 m_length;
};

TEST_F(AdminTabsTest, ALargeFileIsHashedInBoundedPieces) {
    // The odd 12345 bytes make sure that the last piece is a partial one, where a mistake in the
    // length would show.
    constexpr qint64 kLength = 96 * 1024 * 1024 + 12345;
    PatternDevice device(kLength);
    const std::optional<QString> digest = AdminService::streamSha256(device);
    ASSERT_TRUE(digest.has_value());
    // The point of the test: a large installer must not be loaded into memory as a whole, so no
    // single read may ask for more than one piece.
    EXPECT_LE(device.largestRead, AdminService::kHashPiece);
    // The reference, over the same bytes in pieces of another size.
    QCryptographicHash reference(QCryptographicHash::Sha256);
    QByteArray piece;
    // The step uses the size of the piece that was just hashed, so the shorter last piece ends the
    // loop exactly at the length. The result of SHA-256 does not depend on how the data is
    // divided, so both digests must agree.
    for (qint64 at = 0; at < kLength; at += piece.size()) {
        piece.resize(qMin<qint64>(1'000'003, kLength - at));
        for (qint64 i = 0; i < piece.size(); ++i)
            piece[i] = PatternDevice::byteAt(at + i);
        reference.addData(piece);
    }
    EXPECT_EQ(*digest, QString::fromLatin1(reference.result().toHex()));
}

TEST_F(AdminTabsTest, PublishAsksWithTheChannelAndSendsNullNotes) {
    ReleasesTabModel tab;
    tab.setContext({&admin, &snack});
    tab.setVersion(" 1.0.11 ");
    tab.setUrl(" https://x/Kurulum-1.0.11.exe ");
    tab.setSha256(QString(64, 'A'));
    // The question shows the trimmed version, though the field still holds the blanks as they were
    // typed.
    EXPECT_EQ(tab.confirmTitle(), "v1.0.11 yayınlansın mı?");
    // No channel has been chosen yet, so this also shows that the form starts with Windows.
    EXPECT_EQ(tab.confirmMessage(),
              "Yeni uygulama · Windows kullanıcılarına güncelleme olarak gösterilecek.");
    tab.setMandatory(true);
    tab.setChannel("android");
    EXPECT_EQ(tab.confirmMessage(),
              "Yeni uygulama · Android kullanıcılarına ZORUNLU güncelleme olarak gösterilecek.");

    b.fake.enqueue("POST", "/rest/v1/rpc/admin_publish_release_for",
                   FakeReply::restError(400, "22023", "Geçersiz kanal."));
    EXPECT_FALSE(runTask(tab.publishTask()));
    // The version comes back with its blanks: the form is left just as it was, and the admin can
    // correct it and try again.
    EXPECT_EQ(tab.version(), " 1.0.11 "); // a failed publish keeps the form

    b.fake.enqueue("POST", "/rest/v1/rpc/admin_publish_release_for", FakeReply::json(QJsonValue::Null));
    b.fake.enqueue("GET", "/rest/v1/app_releases",
                   FakeReply::json(QJsonArray{QJsonObject{{"id", 3},
                                                          {"version", "1.0.11"},
                                                          {"url", "https://x"},
                                                          {"sha256", QString(64, 'a')},
                                                          {"notes", QJsonValue::Null},
                                                          {"mandatory", true},
                                                          {"active", true},
                                                          {"channel", QJsonValue::Null},
                                                          {"created_at", "2026-03-01T08:30:00Z"}}}));
    tab.setNotes("   ");
    EXPECT_TRUE(runTask(tab.publishTask()));
    // Version and address are trimmed, and notes of blanks become an explicit null. The digest
    // goes out in the capitals that were typed, since the form accepts both cases and does not
    // convert them.
    EXPECT_EQ(b.fake.lastRequestTo("POST", "/rest/v1/rpc/admin_publish_release_for").json(),
              QJsonValue(QJsonObject{{"p_channel", "android"},
                                     {"v", "1.0.11"},
                                     {"u", "https://x/Kurulum-1.0.11.exe"},
                                     {"sha", QString(64, 'A')},
                                     {"n", QJsonValue::Null},
                                     {"m", true}}));
    EXPECT_EQ(snack.text(), "v1.0.11 yayınlandı.");
    // A success empties the form, so the same release is not published twice by mistake. The
    // channel stays for the next file.
    EXPECT_TRUE(tab.version().isEmpty() && tab.url().isEmpty() && tab.sha256().isEmpty() && !tab.mandatory());
    EXPECT_EQ(tab.channel(), "android");
    ASSERT_EQ(tab.rows().size(), 1);
    EXPECT_EQ(tab.rows().first().toMap().value("title"), "v1.0.11 · zorunlu");
    // A release without a channel is listed as one for the old app, while the channels offered in
    // the form belong to the new one.
    EXPECT_TRUE(
        tab.rows().first().toMap().value("subtitle").toString().startsWith("Eski uygulama · 1 Mart 2026"));

    // An invalid form says why and sends nothing.
    b.fake.clearRequests();
    // The success above emptied the address and the digest as well, but the version is checked
    // first, so its message is the one that appears.
    tab.setVersion("1.0.");
    EXPECT_FALSE(runTask(tab.publishTask()));
    EXPECT_EQ(snack.text(), "Sürüm 1.0.1 gibi olmalı.");
    EXPECT_TRUE(b.fake.requests().isEmpty());
}

} // namespace
