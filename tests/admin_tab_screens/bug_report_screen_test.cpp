// "Hata bildir" as a user sees it: the sign-in prompt, the form with its
// checks, a send and the list of the user's reports with the admins' notes.
#include "support/run_task.h"
#include "support/screen/screen_kit.h"
#include "themed_screen.h"

#include "core/ui/snack_bar.h"
#include "shell/frame/qml_modules.h"
#include "zelvora/build_config.h"

#include <QFontInfo>
#include <QJsonArray>
#include <QQuickItem>

#include <gtest/gtest.h>

namespace zv {
namespace {

using test::FakeReply;
using test::itemNamed;
using test::loadThemed;
using test::ScreenKit;
using test::textOf;

// The id doubles as the day of the month: report 4 is stamped 2026-03-04T08:30:00Z. Only ids from
// 1 to 9 give a valid date, and a higher id is always a later report.
QJsonObject report(int id, const QString& title, const QString& status, const QJsonValue& note) {
    return {{"id", id},           {"title", title},
            {"body", "x"},        {"status", status},
            {"admin_note", note}, {"created_at", "2026-03-0" + QString::number(id) + "T08:30:00Z"}};
}

// Newest first, one row for each status. Report 3 has markup in its title and a real note, and the
// note of report 2 is nothing but blanks.
const QJsonArray kReports = {
    report(4, "GNO sayfasında ders silinmiyor", "working", QJsonValue::Null),
    report(3, "<b>Takvim</b> boş görünüyor", "fixed", "1.0.11 ile düzeltildi, güncellemeyi kur."),
    report(2, "Mesajlar geç geliyor", "rejected", "   "),
    report(1, "Giriş ekranı donuyor", "open", QJsonValue::Null),
};

// No signIn call is made, which is the whole setup. The form's items still exist and are only
// hidden, so the test checks visibility.
TEST(BugReportScreen, SignedOutShowsOnlyTheSignInPrompt) {
    ScreenKit kit;
    test::TempDir dir;
    kit.setMotion(false);
    QQuickItem* page = loadThemed(kit, dir, "Zelvora/Admin/BugReportScreen.qml");
    ASSERT_TRUE(page);
    kit.settle();
    EXPECT_TRUE(itemNamed(kit.item(), "bugSignInPrompt")->isVisible());
    EXPECT_FALSE(itemNamed(kit.item(), "bugSend")->isVisible());
    // The settle above gave a load time to start, so an empty record means that the page does not
    // ask for reports without a user.
    EXPECT_TRUE(kit.backend().requestsTo("GET", "/rest/v1/bug_reports").isEmpty());
    kit.picture("bug-report-signed-out");
}

// Runs through one visit: the list, a refused form, a good one, and the list again with the new
// report in it.
TEST(BugReportScreen, SendsAReportAndListsTheUsersReports) {
    ScreenKit kit;
    test::TempDir dir;
    kit.setMotion(false);
    const QString userId = kit.signIn("ali");
    // Both handlers share this copy of the list, so a row added by the POST shows up in the next
    // GET. The shared pointer keeps it alive as long as a handler holds it, and kReports itself
    // stays unchanged.
    auto reports = std::make_shared<QJsonArray>(kReports);
    kit.backend().route("GET", "/rest/v1/bug_reports",
                        [reports](const test::RecordedRequest&) { return FakeReply::json(*reports); });
    // Plays the server's part: it adds the id and the creation time, which the client does not
    // send, and puts the row first to keep the newest on top.
    kit.backend().route("POST", "/rest/v1/bug_reports", [reports](const test::RecordedRequest& r) {
        QJsonObject row = r.json().toObject();
        row.insert("id", 5);
        row.insert("created_at", "2026-03-09T10:00:00Z");
        reports->prepend(row);
        return FakeReply::empty(201);
    });
    QQuickItem* page = loadThemed(kit, dir, "Zelvora/Admin/BugReportScreen.qml");
    ASSERT_TRUE(page);
    ASSERT_TRUE(kit.waitFor([&] { return itemNamed(page, "myBugReport4") != nullptr; }));
    EXPECT_FALSE(itemNamed(kit.item(), "bugSignInPrompt")->isVisible());
    // Titles and notes are plain text; a note of blanks shows no box.
    QQuickItem* second = itemNamed(page, "myBugReport3");
    EXPECT_EQ(itemNamed(second, "myBugTitle")->property("textFormat").toInt(), Qt::PlainText);
    // The title is emphasised in the font actually drawn.
    EXPECT_GE(QFontInfo(itemNamed(second, "myBugTitle")->property("font").value<QFont>()).weight(), 600);
    // The stored word "fixed" is shown to the user as a Turkish label.
    EXPECT_EQ(itemNamed(second, "myBugStatus")->property("label").toString(), "Çözüldü");
    EXPECT_TRUE(itemNamed(second, "myBugNote")->isVisible());
    EXPECT_FALSE(itemNamed(itemNamed(page, "myBugReport2"), "myBugNote")->isVisible());

    // The note names the version the report will carry.
    EXPECT_TRUE(textOf(itemNamed(kit.item(), "bugVersionNote"))
                    .contains(QStringLiteral("(v%1)").arg(QString::fromUtf8(build::appVersion))));

    // Nothing is checked before the first press; then too-short texts are named.
    EXPECT_FALSE(itemNamed(kit.item(), "bugTitleError")->isVisible());
    ASSERT_TRUE(kit.click(itemNamed(kit.item(), "bugTitle")));
    // Six characters are typed but only three remain without the blanks, one short of the minimum
    // of 4. "kısa" has 4 of the 10 that the description needs.
    kit.type("  abc ");
    ASSERT_TRUE(kit.click(itemNamed(kit.item(), "bugBody")));
    kit.type("kısa");
    ASSERT_TRUE(kit.click(itemNamed(kit.item(), "bugSend")));
    ASSERT_TRUE(kit.waitFor([&] { return itemNamed(kit.item(), "bugTitleError")->isVisible(); }));
    EXPECT_EQ(textOf(itemNamed(kit.item(), "bugTitleError")), "En az 4 karakter");
    EXPECT_EQ(textOf(itemNamed(kit.item(), "bugBodyError")), "En az 10 karakter");
    // The errors are already showing at this point, so the press has been handled and a missing
    // request means it was refused.
    EXPECT_TRUE(kit.backend().requestsTo("POST", "/rest/v1/bug_reports").isEmpty());
    kit.pictures("bug-report-form-errors");

    // Setting the property replaces what was typed before, where more typing would add to it.
    itemNamed(kit.item(), "bugTitle")->setProperty("text", "  Sınav takvimi açılmıyor ");
    itemNamed(kit.item(), "bugBody")
        ->setProperty("text", "Araçlar > Sınav takvimi'ne basınca sayfa boş kalıyor.");
    ASSERT_TRUE(kit.click(itemNamed(kit.item(), "bugSend")));
    // Id 5 is given out only by the POST handler, so this row can appear only if the page loads
    // its list again after sending.
    ASSERT_TRUE(kit.waitFor([&] { return itemNamed(page, "myBugReport5") != nullptr; }));
    const QJsonObject sent = kit.backend().lastRequestTo("POST", "/rest/v1/bug_reports").json().toObject();
    // The whole object is compared, so a field too many fails as well. The version is spelt out
    // here, while the note on the form is compared with build::appVersion, so this text has to
    // change along with the build's version.
    EXPECT_EQ(sent, (QJsonObject{{"user_id", userId},
                                 {"title", "Sınav takvimi açılmıyor"},
                                 {"body", "Araçlar > Sınav takvimi'ne basınca sayfa boş kalıyor."},
                                 {"app_version", "1.0.10 (windows)"},
                                 {"status", "open"}}));
    EXPECT_EQ(SnackBar::of(&kit.engine())->text(), "Teşekkürler! Raporun yöneticilere iletildi.");
    EXPECT_TRUE(textOf(itemNamed(kit.item(), "bugTitle")).isEmpty());
    EXPECT_TRUE(textOf(itemNamed(kit.item(), "bugBody")).isEmpty());
    // The emptied title is shorter than 4 characters again, yet it must not be marked: after a
    // send the form waits for the next press before it checks.
    EXPECT_FALSE(itemNamed(kit.item(), "bugTitleError")->isVisible());
    kit.pictures("bug-report");
}

TEST(BugReportScreen, AFailedLoadShowsItsTextUnderTheHeading) {
    ScreenKit kit;
    test::TempDir dir;
    kit.setMotion(false);
    kit.signIn("ali");
    kit.backend().route("GET", "/rest/v1/bug_reports", [](const test::RecordedRequest&) {
        // The page is expected to show the server's message word for word, without the status or
        // the error code.
        return FakeReply::restError(500, "XX000", "Rapor tablosu bulunamadı");
    });
    ASSERT_TRUE(loadThemed(kit, dir, "Zelvora/Admin/BugReportScreen.qml"));
    ASSERT_TRUE(kit.waitFor([&] { return itemNamed(kit.item(), "bugListError")->isVisible(); }));
    EXPECT_EQ(textOf(itemNamed(kit.item(), "bugListError")), "Rapor tablosu bulunamadı");
}

} // namespace
} // namespace zv
