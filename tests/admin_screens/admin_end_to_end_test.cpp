// An admin through the real application root over the fake backend: the
// settings entry opens the console, every tab loads and one action of each
// succeeds. Each tab has one step below; the steps run in tab order, and the
// last tab shows the audit rows the earlier ones wrote.
#include "admin_screen_helpers.h"

#include "account/session_controller.h"
#include "shell/frame/qml_modules.h"

namespace zv {
namespace {

// Drives one signed-in admin through all eight console tabs in a single test, checking both what
// the screen shows and what the fake backend stored. SetUp seeds the rows, openConsoleFromSettings
// reaches the console by clicks, and each step method switches tab, performs one change and waits
// for its result. The steps share the fixture's kit and fake, so what one step writes is still
// there for the next. The last step depends on the exact order and ids of the changes made by
// steps 4 to 7.
class AdminEndToEnd : public test::AdminScreenTest {
protected:
    // The base SetUp has to come first: it signs the admin in and fills adminId, which the
    // complaint below uses as its sender. Rows may be set after the routes are installed because
    // the handlers read the state when a request arrives.
    void SetUp() override {
        AdminScreenTest::SetUp();
        fake.state().stats = QJsonObject{{"users", 3}, {"messages", 41}};
        fake.addProfile("u-ayse", "ayse", "Ayşe", "Kaya", "Fizik");
        fake.addRequest(5, "u-ayse", "ayse@example.com", "2026-03-05T06:07:00+00:00");
        fake.installContent(kit.backend());
        // Must be set before the first audited change: the name is copied into each audit row as
        // it is written, and auditLogStep looks for it in the subtitles.
        fake.state().actorName = "yonetici";
        fake.state().bugs = {QJsonObject{{"id", 7},
                                         {"user_id", "u-ayse"},
                                         {"title", "Takvim boş açılıyor"},
                                         {"body", "Sınav takvimi ilk açılışta boş görünüyor."},
                                         {"app_version", "1.4.0"},
                                         {"status", "open"},
                                         {"admin_note", QJsonValue()},
                                         {"created_at", "2026-03-06T08:00:00+00:00"}}};
        fake.state().complaints = {QJsonObject{{"id", 3},
                                               {"message_id", 90},
                                               {"reporter", "u-ayse"},
                                               {"sender", adminId},
                                               {"room", "genel"},
                                               {"snapshot", "Rahatsız edici bir mesaj"},
                                               {"reason", "Hakaret"},
                                               {"status", "open"},
                                               {"created_at", "2026-03-07T08:00:00+00:00"}}};
        // Seeded as active so that the click in releasesStep switches it off; an inactive release
        // would be switched on instead.
        fake.state().releases = {QJsonObject{{"id", 3},
                                             {"version", "1.4.0"},
                                             {"notes", "Takvim düzeltmesi"},
                                             {"mandatory", false},
                                             {"active", true},
                                             {"channel", "stable"},
                                             {"created_at", "2026-03-08T08:00:00+00:00"}}};
    }

    // Returns null when a stage of the way is not reached. EXPECT is used because gtest's ASSERT
    // macros need a function returning void; the test body asserts on the returned pointer.
    QQuickItem* openConsoleFromSettings() {
        QQuickItem* app = kit.loadApplication();
        EXPECT_NE(app, nullptr);
        QQuickItem* shell = kit.findAnywhere(QStringLiteral("navShell"));
        EXPECT_NE(shell, nullptr);
        if (!shell || !kit.click(kit.findAnywhere(QStringLiteral("railEntry6"))))
            return nullptr;
        if (!waitShown(QStringLiteral("adminEntry")))
            return nullptr;
        // The click's result is not checked here; a missed click shows up as the panel failing to
        // appear in the wait that follows.
        kit.click(shown(QStringLiteral("adminEntry")));
        if (!waitShown(QStringLiteral("adminPanel")))
            return nullptr;
        return shown(QStringLiteral("adminPanel"));
    }

    // 1 "Genel bakış": the statistics, then the portal opened to everyone.
    void overviewStep(QQuickItem*) {
        // No switchTo here: the console is expected to open on this tab, index 0.
        ASSERT_TRUE(waitShown("overviewPage"));
        EXPECT_EQ(textOf("tileValue", shown("overviewTile:messages")), "41");
        // The switch alone does not finish the change; the dialog's confirm button has to be
        // pressed too.
        ASSERT_TRUE(kit.click(shown("oisSwitch")));
        ASSERT_TRUE(press("confirmButton"));
        // Waits for the client's own session to carry the new flag, then the next line checks that
        // the fake stored it as well.
        ASSERT_TRUE(kit.waitFor([&] { return kit.objects().session->oisForEveryone(); }));
        EXPECT_TRUE(fake.state().oisForEveryone);
    }
    // 2 "Kullanıcılar": a user suspended.
    void usersStep(QQuickItem* console) {
        // Tab indexes start at 0, so step 2 opens tab 1, step 3 opens tab 2, and so on up to step
        // 8 with tab 7.
        switchTo(console, 1);
        ASSERT_TRUE(kit.waitFor([&] { return row("ayse") != nullptr; }));
        ASSERT_TRUE(chooseMenu("ayse", "suspend"));
        ASSERT_TRUE(press("confirmButton"));
        // The row is looked up again on each poll and tested first: shown() with a null parent
        // searches the whole window, so without the guard a chip elsewhere could satisfy the wait.
        ASSERT_TRUE(kit.waitFor([&] { return row("ayse") && shown("userChip", row("ayse")); }));
        EXPECT_TRUE(fake.state().suspended.contains("u-ayse"));
    }
    // 3 "Şifre talepleri": a request closed.
    void passwordRequestsStep(QQuickItem* console) {
        switchTo(console, 2);
        ASSERT_TRUE(kit.waitFor([&] { return shown("requestCard:5") != nullptr; }));
        // The confirm dialog of the previous step may still be closing, and a closing popup would
        // take the click meant for the card.
        ASSERT_TRUE(waitNoPopups());
        ASSERT_TRUE(clickShown("requestClose", shown("requestCard:5")));
        ASSERT_TRUE(press("confirmButton"));
        // Request 5 is the only one seeded, so closing it must bring up the empty state.
        ASSERT_TRUE(waitShown("requestsEmpty"));
        EXPECT_TRUE(fake.state().requests.isEmpty());
    }
    // 4 "Duyurular": an announcement published.
    void announcementsStep(QQuickItem* console) {
        switchTo(console, 3);
        ASSERT_TRUE(waitShown("announcementPublish"));
        ASSERT_TRUE(waitNoPopups());
        shown("announcementTitle")->setProperty("text", QStringLiteral("Bakım"));
        shown("announcementBody")
            ->setProperty("text", QStringLiteral("Cumartesi gece sunucular kapalı olacak."));
        ASSERT_TRUE(clickShown("announcementPublish"));
        // The fake numbers the first announcement 1 because its list starts empty, hence the row
        // name announcement1.
        ASSERT_TRUE(kit.waitFor([&] { return shown("announcement1") != nullptr; }));
        // Read once, without waiting: the snack must already be up when the new row appears.
        EXPECT_EQ(snack(), "Duyuru yayınlandı.");
        EXPECT_EQ(textOf("announcementRowTitle", shown("announcement1")), "Bakım");
        ASSERT_EQ(fake.state().announcements.size(), 1);
        EXPECT_TRUE(fake.state().announcements.first().value("active").toBool());
        // Once hidden, snack() returns an empty string, so this message cannot be taken for one
        // from a later step.
        hideSnack();
    }
    // 5 "Hata raporları": a report marked as being worked on, with a note.
    void bugReportsStep(QQuickItem* console) {
        switchTo(console, 4);
        ASSERT_TRUE(waitShown("bugReport7"));
        ASSERT_TRUE(clickShown("bugTileToggle", shown("bugReport7")));
        ASSERT_TRUE(waitShown("bugTileSave"));
        QObject* choice = shown("bugTileChoice", shown("bugReport7"));
        ASSERT_NE(choice, nullptr);
        // Stays -1 if the call fails, and a combo box also answers -1 for an unknown value, so the
        // check below catches both.
        int working = -1;
        QMetaObject::invokeMethod(choice, "indexOfValue", Q_RETURN_ARG(int, working),
                                  Q_ARG(QVariant, QStringLiteral("working")));
        ASSERT_GE(working, 0);
        choice->setProperty("currentIndex", working);
        // Setting currentIndex from code does not emit activated, which a combo box sends only on
        // user interaction. The signal is raised by hand so that the tile's handler runs as after
        // a real choice.
        QMetaObject::invokeMethod(choice, "activated", Q_ARG(int, working));
        shown("bugTileNote", shown("bugReport7"))->setProperty("text", QStringLiteral("Bakıyoruz."));
        ASSERT_TRUE(clickShown("bugTileSave", shown("bugReport7")));
        ASSERT_TRUE(kit.waitFor([&] { return snack() == "Rapor güncellendi."; }));
        // Read after the success snack, so the procedure has already changed the stored row.
        const QJsonObject bug = fake.state().bugs.first();
        EXPECT_EQ(bug.value("status").toString(), "working");
        EXPECT_EQ(bug.value("admin_note").toString(), "Bakıyoruz.");
        // Polled because the tile may be redrawn later than the snack; the stored value "working"
        // is shown to the admin as "İnceleniyor".
        EXPECT_TRUE(kit.waitFor([&] {
            QQuickItem* chip = shown("bugTileStatus", shown("bugReport7"));
            return chip && chip->property("label").toString() == "İnceleniyor";
        }));
        hideSnack();
    }
    // 6 "Şikayetler": a complaint marked resolved, which leaves it closed.
    void complaintsStep(QQuickItem* console) {
        switchTo(console, 5);
        ASSERT_TRUE(waitShown("complaint3"));
        ASSERT_TRUE(clickShown("complaintResolve", shown("complaint3")));
        // The card must still be shown but without its action buttons. Testing the card first
        // matters: with a null parent the second lookup would cover the whole window.
        ASSERT_TRUE(kit.waitFor(
            [&] { return shown("complaint3") && !shown("complaintActions", shown("complaint3")); }));
        EXPECT_EQ(fake.state().complaints.first().value("status").toString(), "resolved");
    }
    // 7 "Sürümler": the active release switched off.
    void releasesStep(QQuickItem* console) {
        switchTo(console, 6);
        ASSERT_TRUE(waitShown("release3"));
        QQuickItem* toggle = shown("releaseSwitch", shown("release3"));
        ASSERT_NE(toggle, nullptr);
        EXPECT_TRUE(toggle->property("checked").toBool());
        ASSERT_TRUE(kit.click(toggle));
        // The switch is fetched anew on each poll, since the pointer taken before the click may no
        // longer be the item on screen if the list was rebuilt.
        ASSERT_TRUE(kit.waitFor([&] {
            QQuickItem* now = shown("releaseSwitch", shown("release3"));
            return now && !now->property("checked").toBool();
        }));
        EXPECT_FALSE(fake.state().releases.first().value("active").toBool());
    }
    // 8 "Kayıtlar": what the steps above did, newest first, under the admin's name.
    void auditLogStep(QQuickItem* console) {
        switchTo(console, 7);
        // Rows are numbered from 0, so auditRow3 is the fourth and its appearance means all the
        // expected rows are there.
        ASSERT_TRUE(waitShown("auditRow3"));
        // Only steps 4 to 7 appear, because the fake writes no audit row for the flag, suspension
        // or password request changes. The number after the dash is the target id: release 3,
        // complaint 3, bug 7, announcement 1. A new audited step, or another order, changes this
        // list.
        const QStringList expected{"Sürümü açma/kapatma — 3", "Şikayeti sonuçlandırma — 3",
                                   "Hata raporunu güncelleme — 7", "Duyuru yayınlama — 1"};
        for (int i = 0; i < expected.size(); ++i) {
            QQuickItem* row = shown(QStringLiteral("auditRow%1").arg(i));
            ASSERT_NE(row, nullptr) << i;
            EXPECT_EQ(textOf("auditTitle", row), expected[i]);
            EXPECT_TRUE(textOf("auditSubtitle", row).startsWith("@yonetici · "))
                << textOf("auditSubtitle", row).toStdString();
        }
        // Row 0 is the release change, stored with the detail "false", which the tab words as
        // "kapatıldı".
        EXPECT_TRUE(textOf("auditSubtitle", shown("auditRow0")).endsWith(" · kapatıldı"));
    }
};

// A failed ASSERT inside a step leaves only that step, not the test, so the following steps still
// run and may report failures that stem from the first one. Read the earliest failure first.
TEST_F(AdminEndToEnd, EveryTabLoadsAndOneActionPerTabSucceeds) {
    QQuickItem* console = openConsoleFromSettings();
    ASSERT_NE(console, nullptr);
    overviewStep(console);
    usersStep(console);
    passwordRequestsStep(console);
    announcementsStep(console);
    bugReportsStep(console);
    complaintsStep(console);
    releasesStep(console);
    auditLogStep(console);

    ASSERT_TRUE(waitNoPopups());
    ASSERT_TRUE(clickShown("adminBack"));
    EXPECT_TRUE(kit.waitFor([&] { return shown("adminPanel") == nullptr; }));
}

} // namespace
} // namespace zv
