// The console tabs "Duyurular", "Hata raporları", "Şikayetler", "Sürümler" and
// "Kayıtlar" as an admin sees them, over the loopback backend.
#include "support/run_task.h"
#include "support/screen/screen_kit.h"
#include "support/temp_dir.h"
#include "themed_screen.h"

#include "admin/ui/releases_tab.h"
#include "core/ui/snack_bar.h"
#include "shell/frame/qml_modules.h"

#include <QFontInfo>
#include <QJsonArray>
#include <QMetaObject>
#include <QQuickItem>

#include <gtest/gtest.h>

namespace zv {
namespace {

// The weight of the face the text is drawn in (a font without the asked
// weight draws the nearest face it has).
int drawnWeight(QQuickItem* text) {
    // QFontInfo describes the face Qt matched, while the font property holds only what was asked
    // for. A null item gives 0, so a text that is missing fails a check for at least 600 instead
    // of crashing the test.
    return text ? QFontInfo(text->property("font").value<QFont>()).weight() : 0;
}

using test::FakeReply;
using test::itemNamed;
using test::loadThemed;
using test::RecordedRequest;
using test::ScreenKit;
using test::textOf;

// The day and hour are local time in March 2026, five minutes past the hour, and are then written
// as UTC. at(9) is 9 March, 09:05 on the machine's own clock, so a page that turns the stamp back
// into local time shows the same date in every time zone. A day outside 1 to 31 makes an invalid
// date and so an empty string.
QString at(int day, int hour = 9) {
    return QDateTime(QDate(2026, 3, day), QTime(hour, 5)).toUTC().toString(Qt::ISODate);
}

// Each test gets a fresh fixture: SetUp signs an admin in and installs routes that answer from the
// JSON arrays below, and openTab then loads the console and brings one tab into place. The routes
// hold this and read the arrays when a request arrives, so a test that wants other data changes an
// array before it opens the tab. Nothing a test changes in the arrays reaches the next one.
class AdminTabsScreen : public ::testing::Test {
protected:
    // Runs before any screen is loaded, so the session and the routes are in place when the first
    // request goes out. It covers the reads and the rpc calls. Writes to the tables and to storage
    // have no route here, and the tests that make them supply the answer themselves.
    void SetUp() override {
        kit.setMotion(false);
        kit.signIn("yonetici", {{"is_admin", true}});
        auto& fake = kit.backend();
        // Two readers share this path. A request that filters on active gets an empty list, and
        // one without that filter gets the whole array, switched-off rows included. The end-to-end
        // test uses the same filter to tell the home feed's request from the console's.
        fake.route("GET", "/rest/v1/announcements", [this](const RecordedRequest& r) {
            return FakeReply::json(r.queryValue("active").isEmpty() ? announcements : QJsonArray());
        });
        fake.route("GET", "/rest/v1/bug_reports",
                   [this](const RecordedRequest&) { return FakeReply::json(bugs); });
        fake.route("GET", "/rest/v1/message_reports",
                   [this](const RecordedRequest&) { return FakeReply::json(complaints); });
        fake.route("GET", "/rest/v1/app_releases",
                   [this](const RecordedRequest&) { return FakeReply::json(releases); });
        fake.route("GET", "/rest/v1/audit_log",
                   [this](const RecordedRequest&) { return FakeReply::json(audit); });
        // The id filter is searched as text, so one request naming both ids gets both rows. There
        // is no row for u9, the author of bug report 6, which is how the page comes to show a
        // person it has no name for. The markup in the name of u2 must come out as typed
        // characters.
        fake.route("GET", "/rest/v1/profiles", [](const RecordedRequest& r) {
            QJsonArray rows;
            if (r.queryValue("id").contains("u1"))
                rows << QJsonObject{{"id", "u1"}, {"username", "ayse.k"}};
            if (r.queryValue("id").contains("u2"))
                rows << QJsonObject{{"id", "u2"}, {"username", "<i>veli</i>"}};
            return FakeReply::json(rows);
        });
        // The wildcard lets every admin rpc succeed with a JSON null, so the tests look at the
        // recorded request to learn whether the right call was made with the right arguments.
        fake.route("POST", "/rest/v1/rpc/*",
                   [](const RecordedRequest&) { return FakeReply::json(QJsonValue::Null); });
    }
    // The console on the tab of that index, once the tab's page is built.
    QQuickItem* openTab(int index, const QString& page) {
        // Loads the screen anew on each call, so a test may open several tabs in turn, and items
        // found before a call should not be used after it. The result of the wait is not passed
        // on: a page that was never built comes back as null, which is why callers assert on the
        // pointer.
        if (!loadThemed(kit, dir, "Zelvora/Admin/AdminPanelScreen.qml"))
            return nullptr;
        kit.click(itemNamed(kit.item(), "adminTab" + QString::number(index)));
        kit.waitFor([&] { return itemNamed(kit.item(), page) != nullptr && slidIn(index); });
        kit.settle(200);
        return itemNamed(kit.item(), page);
    }
    // Until the console's body has slid to the tab, clicks land elsewhere.
    bool slidIn(int index) {
        // The page counts as in place once its left edge maps to x = 0 in the scene; one still at
        // 400 has not arrived. The search starts at the window's content item and not at
        // kit.item(), so the same check serves the screen loaded alone and the whole application.
        QQuickItem* shownTab = itemNamed(kit.window().contentItem(), "adminTabPage" + QString::number(index));
        return shownTab && qFuzzyIsNull(shownTab->mapToScene(QPointF()).x());
    }
    SnackBar* snack() { return SnackBar::of(&kit.engine()); }
    // After a resize the console's swipe body glides back to the shown tab.
    std::function<void()> settleSwipe = [this] { kit.settle(600); };
    // Searches beyond the tab's page, because the confirmation dialog's buttons are not looked up
    // as children of the row that opened it.
    QQuickItem* overlayButton(const QString& name) { return kit.findAnywhere(name); }

    ScreenKit kit;
    test::TempDir dir;
    // One row that is on and one whose active is null, which has to read as off. The second title
    // carries markup for the pictures.
    QJsonArray announcements = {
        QJsonObject{{"id", 3},
                    {"title", "Final haftası kütüphane 24 saat açık"},
                    {"body", "12–26 Ocak arasında merkez kütüphane gece de açık olacak."},
                    {"active", true},
                    {"created_at", at(9)}},
        QJsonObject{{"id", 2},
                    {"title", "<b>Bakım</b> çalışması"},
                    {"body", "Cuma 23:00–01:00 arası sohbet kapalı."},
                    {"active", QJsonValue::Null},
                    {"created_at", at(5)}},
    };
    // Three statuses for the filter: open and working are listed at first, fixed only under
    // "Hepsi". Report 6 also has an author without a profile row and no app version.
    QJsonArray bugs = {
        QJsonObject{
            {"id", 7},
            {"user_id", "u1"},
            {"title", "GNO sayfasında ders silinmiyor"},
            {"body", "Dersi sola kaydırınca siliniyor gibi oluyor ama sayfayı yenileyince geri geliyor."},
            {"app_version", "1.0.10 (windows)"},
            {"status", "open"},
            {"admin_note", QJsonValue::Null},
            {"created_at", at(8, 14)}},
        QJsonObject{{"id", 6},
                    {"user_id", "u9"},
                    {"title", "Takvim boş"},
                    {"body", "Akademik takvim açılmıyor."},
                    {"app_version", QJsonValue::Null},
                    {"status", "working"},
                    {"admin_note", "Bakıyoruz."},
                    {"created_at", at(7)}},
        QJsonObject{{"id", 5},
                    {"user_id", "u2"},
                    {"title", "Eski hata"},
                    {"body", "x"},
                    {"app_version", "1.0.9 (windows)"},
                    {"status", "fixed"},
                    {"admin_note", QJsonValue::Null},
                    {"created_at", at(2)}},
    };
    // Each row leads to a different set of buttons. Complaint 4 has a room and a message id, so
    // its message can be deleted. Complaint 3 has no room and counts as a private message, which
    // can only be resolved. Complaint 2 is already resolved and offers nothing. Changing room or
    // status here changes what the Complaints test sees.
    QJsonArray complaints = {
        QJsonObject{{"id", 4},
                    {"message_id", 90},
                    {"reporter", "u1"},
                    {"sender", "u2"},
                    {"room", "genel"},
                    {"snapshot", "<b>Buraya</b> reklam linki: http://x"},
                    {"reason", "spam"},
                    {"status", "open"},
                    {"created_at", at(9, 10)}},
        QJsonObject{{"id", 3},
                    {"message_id", 88},
                    {"reporter", "u2"},
                    {"sender", "u1"},
                    {"room", QJsonValue::Null},
                    {"snapshot", "Özelden yazdığı kaba söz"},
                    {"reason", "hakaret"},
                    {"status", "open"},
                    {"created_at", at(8)}},
        QJsonObject{{"id", 2},
                    {"message_id", QJsonValue::Null},
                    {"reporter", "u1"},
                    {"sender", QJsonValue::Null},
                    {"room", "bilgisayar-muhendisligi"},
                    {"snapshot", "silinmiş mesaj"},
                    {"reason", "taciz"},
                    {"status", "resolved"},
                    {"created_at", at(3)}},
    };
    // Release 3 is mandatory and active, release 2 has null notes and a null mandatory flag, and
    // release 1 has no channel, which the page words as the old application. The end-to-end test
    // relies on release 3 being active when it presses the switch.
    QJsonArray releases = {
        QJsonObject{{"id", 3},
                    {"version", "1.0.11"},
                    {"url", "https://x/a.exe"},
                    {"sha256", QString(64, 'a')},
                    {"notes", "Takvim düzeltmesi ve daha hızlı açılış."},
                    {"mandatory", true},
                    {"active", true},
                    {"channel", "windows"},
                    {"created_at", at(9)}},
        QJsonObject{{"id", 2},
                    {"version", "1.0.10"},
                    {"url", "https://x/b.apk"},
                    {"sha256", QString(64, 'b')},
                    {"notes", QJsonValue::Null},
                    {"mandatory", QJsonValue::Null},
                    {"active", false},
                    {"channel", "android"},
                    {"created_at", at(4)}},
        QJsonObject{{"id", 1},
                    {"version", "1.0.0"},
                    {"url", "https://x/c.exe"},
                    {"sha256", QString(64, 'c')},
                    {"notes", "<script>ilk</script>"},
                    {"mandatory", false},
                    {"active", true},
                    {"channel", QJsonValue::Null},
                    {"created_at", at(1)}},
    };
    // As the server writes them: action ids, targets and details.
    QJsonArray audit = {
        QJsonObject{{"id", 3},
                    {"actor_name", "yonetici"},
                    {"action", "publish_announcement"},
                    {"target", "3"},
                    {"detail", "Final haftası kütüphane 24 saat açık"},
                    {"created_at", at(9)}},
        QJsonObject{{"id", 2},
                    {"actor_name", "yonetici"},
                    {"action", "set_suspended"},
                    {"target", "veli"},
                    {"detail", "true"},
                    {"created_at", at(8)}},
        QJsonObject{{"id", 1},
                    {"actor_name", QJsonValue::Null},
                    {"action", "reset_password"},
                    {"target", QJsonValue::Null},
                    {"detail", QJsonValue::Null},
                    {"created_at", at(1)}},
    };
};

// Follows the tab from the list through publishing and a cancelled delete to the length limits of
// the form. The limits come last because they leave the fields full of filler text.
TEST_F(AdminTabsScreen, Announcements) {
    QQuickItem* page = openTab(3, "announcementsPage");
    ASSERT_TRUE(page);
    ASSERT_TRUE(itemNamed(page, "announcement3"));
    // Row 2 has a null active, so this pins down that null is shown as switched off.
    QQuickItem* off = itemNamed(itemNamed(page, "announcement2"), "announcementSwitch");
    EXPECT_FALSE(off->property("checked").toBool());
    // The title stands out from the body in the font actually drawn.
    QQuickItem* rowTitle = itemNamed(itemNamed(page, "announcement3"), "announcementRowTitle");
    QQuickItem* rowBody = itemNamed(itemNamed(page, "announcement3"), "announcementRowBody");
    ASSERT_TRUE(rowTitle && rowBody);
    // Two checks are needed: 600 is the demi-bold weight, and the comparison with the body catches
    // a font that draws both texts with the same heavy face.
    EXPECT_GE(drawnWeight(rowTitle), 600);
    EXPECT_GT(drawnWeight(rowTitle), drawnWeight(rowBody));
    kit.pictures("admin-announcements", settleSwipe);

    // Blank fields publish nothing; a filled form is sent trimmed and then cleared.
    kit.backend().clearRequests();
    ASSERT_TRUE(kit.click(itemNamed(page, "announcementPublish")));
    // Something that must not happen cannot be waited for, so the test allows time for a wrong
    // request to arrive before it looks for one.
    kit.settle(100);
    EXPECT_TRUE(kit.backend().requestsTo("POST", "/rest/v1/announcements").isEmpty());
    // SetUp routes only GET for this path, so the answer to the POST has to be queued before the
    // button is pressed.
    kit.backend().enqueue("POST", "/rest/v1/announcements", FakeReply::empty(201));
    // The blanks at both ends are the point: "  Sınav haftası " has to reach the server as "Sınav
    // haftası".
    itemNamed(page, "announcementTitle")->setProperty("text", "  Sınav haftası ");
    itemNamed(page, "announcementBody")->setProperty("text", " Kütüphane açık. ");
    // The callback runs for the pictures with the form filled. It waits for the swipe first and
    // then scrolls the title into view, since a check made while the page still moves would look
    // at the wrong place.
    kit.pictures("admin-announcements-filled", [&] {
        settleSwipe();
        QQuickItem* title = itemNamed(page, "announcementTitle");
        kit.reveal(title, 80);
        EXPECT_TRUE(kit.onScreen(title));
        EXPECT_TRUE(kit.onScreen(itemNamed(page, "announcementBody")));
    });
    ASSERT_TRUE(kit.click(itemNamed(page, "announcementPublish")));
    ASSERT_TRUE(kit.waitFor([&] { return snack()->text() == "Duyuru yayınlandı."; }));
    // The whole body is compared, so an extra field fails too. Only the title and text were
    // entered: active is added by the form, and a new announcement starts switched on.
    EXPECT_EQ(
        kit.backend().lastRequestTo("POST", "/rest/v1/announcements").json(),
        QJsonValue(QJsonObject{{"title", "Sınav haftası"}, {"body", "Kütüphane açık."}, {"active", true}}));
    // Waited for separately, as the fields need not be empty at the moment the success text
    // appears.
    ASSERT_TRUE(kit.waitFor([&] { return textOf(itemNamed(page, "announcementTitle")).isEmpty(); }));

    // Delete asks first; cancelling sends nothing.
    ASSERT_TRUE(kit.click(itemNamed(itemNamed(page, "announcement3"), "announcementDelete")));
    ASSERT_TRUE(kit.waitFor([&] { return overlayButton("cancelButton") != nullptr; }));
    // The question quotes the title of the row that was pressed, so an admin can see which
    // announcement is about to go.
    EXPECT_EQ(textOf(kit.findAnywhere("confirmMessage")), "Final haftası kütüphane 24 saat açık");
    kit.click(overlayButton("cancelButton"));
    kit.settle(200);
    EXPECT_TRUE(kit.backend().requestsTo("DELETE", "/rest/v1/announcements").isEmpty());

    // The form holds no more than the server stores (200 and 5000 characters),
    // pasted or typed.
    QQuickItem* title = itemNamed(page, "announcementTitle");
    QQuickItem* body = itemNamed(page, "announcementBody");
    // Setting the property stands in for a paste: 250 characters must be cut to 200 and 6000 to
    // 5000 without a key being pressed.
    title->setProperty("text", QString(250, 'a'));
    body->setProperty("text", QString(6000, 'b'));
    EXPECT_EQ(textOf(title).size(), 200);
    EXPECT_EQ(textOf(body).size(), 5000);
    for (QQuickItem* field : {title, body}) {
        ASSERT_TRUE(kit.click(field));
        // Ctrl+End puts the cursor after the last character, so a typed "xy" that got past the
        // limit would show at the end. Both fields are full here, and the two letters have to be
        // dropped.
        kit.key(Qt::Key_End, Qt::ControlModifier);
        kit.type("xy");
    }
    EXPECT_EQ(textOf(title), QString(200, 'a'));
    EXPECT_EQ(textOf(body), QString(5000, 'b'));
    // The cut falls on a whole character: an emoji across the limit goes whole.
    const QString emoji = QString::fromUtf8("🎉");
    // The emoji takes two UTF-16 units, so the title is 199 + 2 = 201 long, and a plain cut at 200
    // would leave half a surrogate pair. Dropping the pair gives 199. The body is 4999 + 2 + 1 =
    // 5002 long and ends at 4999, since the "c" behind the emoji goes with it.
    title->setProperty("text", QString(199, 'a') + emoji);
    body->setProperty("text", QString(4999, 'b') + emoji + "c");
    EXPECT_EQ(textOf(title), QString(199, 'a'));
    EXPECT_EQ(textOf(body), QString(4999, 'b'));
}

// Starts on the default filter, edits one report and only then switches to the full list, so that
// report 5 can be checked both as hidden and as shown.
TEST_F(AdminTabsScreen, BugReports) {
    QQuickItem* page = openTab(4, "bugReportsPage");
    ASSERT_TRUE(page);
    ASSERT_TRUE(kit.waitFor([&] { return itemNamed(page, "bugReport7") != nullptr; }));
    EXPECT_FALSE(itemNamed(page, "bugReport5")); // "fixed" is not open
    // The author u9 has no profile row, so the name falls back to a question mark. Only the first
    // four characters are compared, which keeps the rest of the line out of the check.
    EXPECT_EQ(textOf(itemNamed(itemNamed(page, "bugReport6"), "bugTileMeta")).left(4), "@? ·");
    // Expanded: the description, the status choice and the note.
    ASSERT_TRUE(kit.click(itemNamed(itemNamed(page, "bugReport7"), "bugTileToggle")));
    kit.settle(100);
    QQuickItem* tile = itemNamed(page, "bugReport7");
    EXPECT_TRUE(itemNamed(tile, "bugTileBody")->isVisible());
    EXPECT_EQ(itemNamed(tile, "bugTileBody")->property("textFormat").toInt(), 0); // TextEdit.PlainText
    EXPECT_GE(drawnWeight(itemNamed(tile, "bugTileTitle")), 600);
    EXPECT_GT(drawnWeight(itemNamed(tile, "bugTileTitle")), drawnWeight(itemNamed(tile, "bugTileMeta")));
    kit.pictures("admin-bug-reports", settleSwipe);

    // Only the note is changed. The save sends the status along with it, so the request below
    // still carries "open", and the blanks around the note are gone.
    itemNamed(tile, "bugTileNote")->setProperty("text", "  Düzeltildi ");
    ASSERT_TRUE(kit.click(itemNamed(tile, "bugTileSave")));
    ASSERT_TRUE(kit.waitFor([&] { return snack()->text() == "Rapor güncellendi."; }));
    EXPECT_EQ(kit.backend().lastRequestTo("POST", "/rest/v1/rpc/admin_set_bug").json(),
              QJsonValue(QJsonObject{{"bid", 7}, {"st", "open"}, {"note", "Düzeltildi"}}));

    ASSERT_TRUE(kit.click(itemNamed(page, "segment1"))); // "Hepsi"
    // The row is created only once the filter lets it through, so its presence shows that the
    // switch has taken effect.
    ASSERT_TRUE(kit.waitFor([&] { return itemNamed(page, "bugReport5") != nullptr; }));
    // The admin's tile shows the stored status word itself, while the user's own list in the bug
    // report screen shows a Turkish label for the same value.
    EXPECT_EQ(itemNamed(itemNamed(page, "bugReport5"), "bugTileStatus")->property("label").toString(),
              "fixed");
}

// Checks first which buttons each kind of complaint offers, then deletes a reported message, which
// takes two server calls.
TEST_F(AdminTabsScreen, Complaints) {
    QQuickItem* page = openTab(5, "messageReportsPage");
    ASSERT_TRUE(page);
    ASSERT_TRUE(kit.waitFor([&] { return itemNamed(page, "complaint4") != nullptr; }));
    EXPECT_TRUE(itemNamed(itemNamed(page, "complaint4"), "complaintDelete")->isVisible());
    // Complaint 3 does have a message id, 88, so it is the null room that hides the delete button.
    EXPECT_FALSE(itemNamed(itemNamed(page, "complaint3"), "complaintDelete")->isVisible());
    EXPECT_TRUE(itemNamed(itemNamed(page, "complaint3"), "complaintResolve")->isVisible());
    // For a resolved complaint the whole group of actions is hidden, not just its single buttons.
    EXPECT_FALSE(itemNamed(itemNamed(page, "complaint2"), "complaintActions")->isVisible());
    // The order is reporter, then sender: u2 complained about u1. The tags in the name of u2 stay
    // visible as text, and the null room is worded as "özel mesaj".
    EXPECT_EQ(textOf(itemNamed(itemNamed(page, "complaint3"), "complaintHeader")),
              "@<i>veli</i> → @ayse.k · özel mesaj");
    kit.pictures("admin-complaints", settleSwipe);

    ASSERT_TRUE(kit.click(itemNamed(itemNamed(page, "complaint4"), "complaintDelete")));
    ASSERT_TRUE(kit.waitFor([&] { return overlayButton("confirmButton") != nullptr; }));
    kit.click(overlayButton("confirmButton"));
    ASSERT_TRUE(kit.waitFor([&] { return snack()->text() == "Mesaj silindi."; }));
    // The two calls take different ids: the delete gets the message's id, 90, and the resolve gets
    // the complaint's own id, 4. Both are read as soon as the success text shows, so the resolve
    // has to be sent before that text appears.
    EXPECT_EQ(kit.backend().lastRequestTo("POST", "/rest/v1/rpc/admin_delete_message").json(),
              QJsonValue(QJsonObject{{"mid", 90}}));
    EXPECT_EQ(kit.backend().lastRequestTo("POST", "/rest/v1/rpc/admin_resolve_report").json(),
              QJsonValue(QJsonObject{{"rid", 4}, {"st", "resolved"}}));
}

// Goes from the list to an upload held halfway, then to the fields the upload fills in, and last
// to a refused address. The address check builds on the URL that the upload left in the form.
TEST_F(AdminTabsScreen, Releases) {
    QQuickItem* page = openTab(6, "releasesPage");
    ASSERT_TRUE(page);
    ASSERT_TRUE(kit.waitFor([&] { return itemNamed(page, "release3") != nullptr; }));
    // The suffix appears because release 3 is mandatory.
    EXPECT_EQ(textOf(itemNamed(itemNamed(page, "release3"), "releaseTitle")), "v1.0.11 · zorunlu");
    EXPECT_TRUE(
        textOf(itemNamed(itemNamed(page, "release1"), "releaseSubtitle")).startsWith("Eski uygulama · "));

    // The picker is replaceable: here it answers a file at once.
    const QString file = dir.write("Kurulum-1.2.3.exe", "kurulum");
    // The picker belongs to the class and not to one model, so it stays set after this page is
    // gone until it is replaced. The path is captured by value because the stored function runs
    // long after this statement.
    ReleasesTabModel::setFilePicker([file]() -> QCoro::Task<std::optional<QString>> { co_return file; });
    kit.backend().enqueue("POST", "/storage/v1/object/releases/Kurulum-1.2.3.exe",
                          FakeReply::json(QJsonObject{{"Key", "releases/Kurulum-1.2.3.exe"}}));
    // The form's rows are laid out once the list has arrived.
    ASSERT_TRUE(kit.waitFor([&] {
        QQuickItem* pick = itemNamed(page, "releasePick");
        return pick && pick->mapToScene(QPointF(0, 0)).x() < 400;
    }));
    // The upload is held on its way: the form says what is being sent.
    kit.backend().hold("POST", "/storage/v1/object/releases/Kurulum-1.2.3.exe");
    ASSERT_TRUE(kit.click(itemNamed(page, "releasePick")));
    ASSERT_TRUE(kit.waitFor([&] {
        return kit.backend().heldCount("POST", "/storage/v1/object/releases/Kurulum-1.2.3.exe") == 1;
    }));
    // Within the backend's short test time-out: the wide window, both palettes.
    QQuickItem* uploading = kit.findAnywhere("releaseUploading");
    ASSERT_NE(uploading, nullptr);
    kit.reveal(uploading, 120);
    EXPECT_TRUE(kit.onScreen(uploading));
    // value(0) gives null when there are no children, where indexing an empty list would be out of
    // range. The text is expected in the first child.
    EXPECT_EQ(textOf(uploading->childItems().value(0)), "Kurulum-1.2.3.exe yükleniyor…");
    kit.setMotion(false);
    kit.picture("admin-release-uploading");
    kit.setTheme(test::ScreenKit::darkTheme);
    kit.picture("admin-release-uploading");
    kit.setTheme(test::ScreenKit::lightTheme);
    // Only now does the upload get its answer, and the version, address and checksum are filled in
    // after it.
    kit.backend().releaseHeld("POST", "/storage/v1/object/releases/Kurulum-1.2.3.exe");
    ASSERT_TRUE(kit.waitFor([&] { return textOf(itemNamed(page, "releaseVersion")) == "1.2.3"; }));
    // An empty function takes the test's picker away again, so later tests do not get this file.
    ReleasesTabModel::setFilePicker({});
    // The file is sent to /object/releases/ but offered for download under
    // /object/public/releases/, and the form has to hold the second address.
    EXPECT_EQ(textOf(itemNamed(page, "releaseUrl")),
              kit.backend().url().toString() + "/storage/v1/object/public/releases/Kurulum-1.2.3.exe");
    // A SHA-256 is 32 bytes, written as two hex digits each, which makes 64 characters.
    EXPECT_EQ(textOf(itemNamed(page, "releaseSha")).size(), 64);
    EXPECT_EQ(snack()->text(), "Kurulum-1.2.3.exe yüklendi. Notları yazıp Yayınla'ya bas.");
    kit.pictures("admin-releases", settleSwipe);

    // http:// is refused before anything is asked.
    QQuickItem* url = itemNamed(page, "releaseUrl");
    ASSERT_TRUE(kit.click(url));
    kit.key(Qt::Key_Home);
    kit.type("x");
    ASSERT_TRUE(kit.click(itemNamed(page, "releasePublish")));
    ASSERT_TRUE(kit.waitFor([&] { return snack()->text() == "İndirme adresi https:// ile başlamalı."; }));
}

// Rows are named by their position here and not by id: auditRow0 is the entry with id 3. Waiting
// for auditRow2, the last of the three, means the list is complete.
TEST_F(AdminTabsScreen, AuditLog) {
    QQuickItem* page = openTab(7, "auditLogPage");
    ASSERT_TRUE(page);
    ASSERT_TRUE(kit.waitFor([&] { return itemNamed(page, "auditRow2") != nullptr; }));
    // The action id becomes a Turkish label and the target follows after a dash. The third entry
    // has a null target, so its title is the label alone with no dash left over.
    EXPECT_EQ(textOf(itemNamed(itemNamed(page, "auditRow0"), "auditTitle")), "Duyuru yayınlama — 3");
    EXPECT_EQ(textOf(itemNamed(itemNamed(page, "auditRow1"), "auditTitle")), "Askıya alma/kaldırma — veli");
    EXPECT_EQ(textOf(itemNamed(itemNamed(page, "auditRow2"), "auditTitle")), "Şifre sıfırlama");
    // A null actor is shown as a question mark. The stamp is at(1), 09:05 local time on 1 March,
    // so the date holds in any time zone.
    EXPECT_TRUE(
        textOf(itemNamed(itemNamed(page, "auditRow2"), "auditSubtitle")).startsWith("@? · 1 Mart 2026"));
    kit.pictures("admin-audit-log", settleSwipe);
}

TEST_F(AdminTabsScreen, EmptyLists) {
    // This has to come before openTab, because the routes read the arrays at the time of the
    // request.
    announcements = bugs = complaints = releases = audit = QJsonArray();
    const QList<QPair<int, QString>> empties = {
        {4, "bugReportsEmpty"}, {5, "messageReportsEmpty"}, {6, "releasesEmpty"}, {7, "auditLogEmpty"}};
    for (const auto& [index, name] : empties) {
        // The page's name is made from the name of its empty text: "bugReportsEmpty" loses the
        // five letters of "Empty" and gains "Page", giving "bugReportsPage". An entry added to the
        // table has to follow the same pattern.
        ASSERT_TRUE(openTab(index, name.left(name.size() - 5) + "Page")) << index;
        // The item is looked up again on every pass, as it may not exist yet, and it must be
        // visible as well as present.
        ASSERT_TRUE(kit.waitFor([&] {
            QQuickItem* empty = itemNamed(kit.item(), name);
            return empty && empty->isVisible();
        })) << name.toStdString();
    }
}

// Through the real application root: settings → "Yönetim paneli" → each of
// these tabs loads and one action of it succeeds; then "Hata bildir" sends a report.
TEST_F(AdminTabsScreen, EndToEndThroughTheApplication) {
    // The full application takes the place of the single screen, so openTab is not used and items
    // are searched for from the window's content item.
    ASSERT_TRUE(kit.loadApplication());
    QQuickItem* window = kit.window().contentItem();
    ASSERT_TRUE(kit.click(itemNamed(window, "railEntry6")));
    ASSERT_TRUE(kit.waitFor([&] {
        QQuickItem* entry = itemNamed(window, "adminEntry");
        return entry && entry->isVisible();
    }));
    ASSERT_TRUE(kit.click(itemNamed(window, "adminEntry")));
    ASSERT_TRUE(kit.waitFor([&] { return itemNamed(window, "adminPanel") != nullptr; }));
    // Does for the running application what openTab does for the single screen. It also reports
    // whether the row appeared and the slide ended, so a test stops at the tab that failed.
    const auto open = [&](int index, const QString& row) {
        kit.click(itemNamed(window, "adminTab" + QString::number(index)));
        const bool shown = kit.waitFor([&] { return itemNamed(window, row) != nullptr && slidIn(index); });
        kit.settle(200);
        return shown;
    };
    // Counts the calls to one function among the recorded requests. The record is cleared once,
    // just before the announcement is published, so each later count of 1 means that the step sent
    // its call exactly once.
    const auto rpcs = [&](const QString& name) {
        return kit.backend().requestsTo("POST", "/rest/v1/rpc/" + name).size();
    };

    // Duyurular: publish, then the list and the home feed reload.
    ASSERT_TRUE(open(3, "announcement3"));
    kit.backend().enqueue("POST", "/rest/v1/announcements", FakeReply::empty(201));
    itemNamed(window, "announcementTitle")->setProperty("text", "Yeni dönem");
    itemNamed(window, "announcementBody")->setProperty("text", "Ders kayıtları başladı.");
    // Without this, the home feed's request from the start of the application would satisfy the
    // wait below before anything was published.
    kit.backend().clearRequests();
    ASSERT_TRUE(kit.click(itemNamed(window, "announcementPublish")));
    ASSERT_TRUE(kit.waitFor([&] {
        // The list's own reload has no active filter, so only a filtered request proves that the
        // home feed asked again.
        for (const RecordedRequest& r : kit.backend().requestsTo("GET", "/rest/v1/announcements"))
            if (!r.queryValue("active").isEmpty())
                return true;
        return false;
    }));
    EXPECT_EQ(snack()->text(), "Duyuru yayınlandı.");

    // Hata raporları: save a status.
    ASSERT_TRUE(open(4, "bugReport7"));
    QQuickItem* tile = itemNamed(window, "bugReport7");
    ASSERT_TRUE(kit.click(itemNamed(tile, "bugTileToggle")));
    ASSERT_TRUE(kit.waitFor([&] { return itemNamed(tile, "bugTileSave")->isVisible(); }));
    ASSERT_TRUE(kit.click(itemNamed(tile, "bugTileSave")));
    ASSERT_TRUE(kit.waitFor([&] { return rpcs("admin_set_bug") == 1; }));

    // Şikayetler: resolve one.
    ASSERT_TRUE(open(5, "complaint3"));
    // Resolving goes through on one press, with no confirmation step, unlike deleting a message.
    ASSERT_TRUE(kit.click(itemNamed(itemNamed(window, "complaint3"), "complaintResolve")));
    ASSERT_TRUE(kit.waitFor([&] { return rpcs("admin_resolve_report") == 1; }));

    // Sürümler: switch a release off.
    ASSERT_TRUE(open(6, "release3"));
    // Release 3 starts out active, so the switch must ask for false. rid is the release's id.
    ASSERT_TRUE(kit.click(itemNamed(itemNamed(window, "release3"), "releaseSwitch")));
    ASSERT_TRUE(kit.waitFor([&] { return rpcs("admin_set_release_active") == 1; }));
    EXPECT_EQ(kit.backend().lastRequestTo("POST", "/rest/v1/rpc/admin_set_release_active").json(),
              QJsonValue(QJsonObject{{"rid", 3}, {"flag", false}}));

    // Kayıtlar: the log is listed.
    ASSERT_TRUE(open(7, "auditRow2"));

    // Back to settings, then "Hata bildir" as any user can.
    ASSERT_TRUE(kit.click(itemNamed(window, "adminBack")));
    // The panel has to be gone from the item tree, not just hidden.
    ASSERT_TRUE(kit.waitFor([&] { return itemNamed(window, "adminPanel") == nullptr; }));
    // SetUp answers only GET for this path, so the sending of the report needs a route of its own.
    kit.backend().route("POST", "/rest/v1/bug_reports",
                        [](const RecordedRequest&) { return FakeReply::empty(201); });
    // Opens the report screen directly by its path; no settings entry is pressed for it.
    kit.push(QStringLiteral("Zelvora/Admin/BugReportScreen.qml"));
    ASSERT_TRUE(kit.waitFor([&] {
        QQuickItem* send = itemNamed(window, "bugSend");
        return send && send->isVisible();
    }));
    // Both texts meet the form's minimum lengths of 4 and 10 characters, otherwise the press on
    // send would only show errors.
    itemNamed(window, "bugTitle")->setProperty("text", "Takvim boş");
    itemNamed(window, "bugBody")->setProperty("text", "Akademik takvim sayfası boş açılıyor.");
    ASSERT_TRUE(kit.click(itemNamed(window, "bugSend")));
    ASSERT_TRUE(
        kit.waitFor([&] { return snack()->text() == "Teşekkürler! Raporun yöneticilere iletildi."; }));
}

} // namespace
} // namespace zv
