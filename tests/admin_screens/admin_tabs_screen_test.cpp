// The overview, users and password-request tabs of the console in a real
// window over the in-memory admin backend.
#include "admin_screen_helpers.h"

#include "account/session_controller.h"
#include "admin/ui/admin_console.h"
#include "admin/ui/admin_overview.h"
#include "shell/frame/qml_modules.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSet>

namespace zv {
namespace {

using test::FakeReply;

// The figures cover the special cases of the page: no `messages` count, a department that is null,
// one with a very long name, and a largest count of 640 that is exactly twice the 320 of the last
// row.
const QJsonObject kStats{
    {"users", 1204},
    {"suspended", 3},
    {"bugs_open", 12},
    {"reports_open", 2},
    {"by_dept",
     QJsonArray{QJsonObject{{"department", "Bilgisayar Mühendisliği"}, {"n", 640}},
                QJsonObject{{"department", QJsonValue()}, {"n", 80}},
                QJsonObject{
                    {"department", "Elektrik-Elektronik Mühendisliği (İngilizce) Bölümü ve Yan Dal Programı"},
                    {"n", 320}}}}};

// The switch tests look at three places: the session, which holds the flag, the switch item, which
// shows it, and the switch's model, which tells whether a change is still running.
class OverviewTab : public test::AdminScreenTest {
protected:
    SessionController& session() { return *kit.objects().session; }
    QQuickItem* switchItem() { return shown(QStringLiteral("oisSwitch")); }
    // A model that is not found counts as not busy, so the waits below combine this with a second
    // condition that proves the change took effect.
    bool switchBusy() {
        QObject* m = kit.window().contentItem()->findChild<QObject*>(QStringLiteral("oisSwitchModel"));
        return m && m->property("busy").toBool();
    }
    // Rows of tiles at the current width.
    int tileRows() {
        // Tiles in the same row share their top edge, so the number of different y values is the
        // number of rows. Five tiles placed two to a row give three values. A tile that is not
        // shown adds nothing.
        QSet<int> ys;
        for (const char* key : {"users", "suspended", "bugs_open", "reports_open", "messages"})
            if (QQuickItem* t = shown(QStringLiteral("overviewTile:") + key))
                ys.insert(int(t->mapToScene(QPointF()).y()));
        return int(ys.size());
    }
};

TEST_F(OverviewTab, TilesBarsAndTheirColumns) {
    // The statistics are set before the console opens, because the overview reads them as it
    // loads.
    fake.state().stats = kStats; // no "messages" key
    QQuickItem* page = openConsole();
    ASSERT_TRUE(waitShown("overviewPage"));
    QStringList values;
    for (const char* key : {"users", "suspended", "bugs_open", "reports_open", "messages"})
        values << textOf("tileValue", shown(QStringLiteral("overviewTile:") + key));
    EXPECT_EQ(values, (QStringList{"1204", "3", "12", "2", "0"}));
    EXPECT_TRUE(shown("departmentHeading"));
    EXPECT_EQ(textOf("departmentName", shown("departmentRow1")), "(boş)");
    // Bars are scaled to the largest department and not to the total: 320 / 640 is 0.5, whereas
    // 320 out of all 1040 would be about 0.31.
    EXPECT_DOUBLE_EQ(shown("departmentBar", shown("departmentRow2"))->property("fraction").toDouble(), 0.5);
    EXPECT_EQ(textOf("departmentCount", shown("departmentRow0")), "640");
    kit.pictures("admin-overview");

    // The available width W is the page width less 24 on each side.
    struct Case {
        int available;
        int rows;
    };
    kit.resize(QSize(1280, 720));
    // Each pair of widths sits on the two sides of a limit: 499 gives three rows and 500 two, 799
    // still two and 800 one.
    for (const Case& c : {Case{499, 3}, Case{500, 2}, Case{799, 2}, Case{800, 1}}) {
        // The 48 adds the two margins of 24, so an available width of 499 needs a page of 547. The
        // page is resized directly while the window stays at 1280.
        page->setWidth(c.available + 48);
        // The layout follows a frame later, later still on a busy machine.
        kit.waitFor([&] {
            const QQuickItem* tile = shown("overviewTile:users");
            // The row count alone would not do: it is 2 at both 500 and 799, so the wait could end
            // on the previous layout. The outcome of the wait is ignored because the checks below
            // report a mismatch with its values.
            return tile && tile->width() == overviewTileWidth(c.available) && tileRows() == c.rows;
        });
        EXPECT_DOUBLE_EQ(shown("overviewTile:users")->width(), overviewTileWidth(c.available)) << c.available;
        EXPECT_EQ(tileRows(), c.rows) << c.available;
    }
}

TEST_F(OverviewTab, NoDepartmentsNoHeadingAndZeroCountsEmptyBars) {
    fake.state().stats = QJsonObject{{"users", 0}, {"by_dept", QJsonArray()}};
    openConsole();
    ASSERT_TRUE(waitShown("overviewPage"));
    EXPECT_FALSE(shown("departmentHeading"));
    EXPECT_FALSE(shown("departmentCard"));
    EXPECT_EQ(textOf("tileValue", shown("overviewTile:users")), "0");

    // With every count at 0 the largest is 0 too, and dividing by it would give no usable
    // fraction. The bars have to come out as 0.
    fake.state().stats = QJsonObject{{"by_dept", QJsonArray{QJsonObject{{"department", "A"}, {"n", 0}},
                                                            QJsonObject{{"department", "B"}, {"n", 0}}}}};
    shown("overviewPage")->forceActiveFocus();
    kit.key(Qt::Key_F5);
    // The card was absent before the refresh, so its appearance shows that the new statistics have
    // arrived.
    ASSERT_TRUE(waitShown("departmentCard"));
    kit.settle(100);
    EXPECT_DOUBLE_EQ(shown("departmentBar", shown("departmentRow0"))->property("fraction").toDouble(), 0.0);
    EXPECT_DOUBLE_EQ(shown("departmentBar", shown("departmentRow1"))->property("fraction").toDouble(), 0.0);
}

// Follows the flag through one declined opening, one confirmed opening, one refused closing and
// one successful closing. Each step starts from the state that the one before it left.
TEST_F(OverviewTab, OpeningThePortalAsksClosingDoesNotAndFailuresChangeNothing) {
    fake.state().stats = kStats;
    openConsole();
    ASSERT_TRUE(waitShown("oisSwitch"));
    EXPECT_FALSE(switchItem()->property("checked").toBool());

    // Declined: nothing sent, still off.
    ASSERT_TRUE(kit.click(switchItem()));
    ASSERT_TRUE(waitShown("confirmButton"));
    EXPECT_EQ(textOf("confirmButton"), "Herkese aç");
    kit.pictures("admin-overview-confirm");
    ASSERT_TRUE(press("cancelButton"));
    kit.waitFor([&] { return !shown("confirmButton"); });
    // Gives a request sent by mistake time to be recorded before the count is checked.
    kit.settle(100);
    EXPECT_EQ(rpcCalls("admin_set_flag"), 0);
    EXPECT_FALSE(switchItem()->property("checked").toBool());

    // Confirmed: sent, read back, on.
    ASSERT_TRUE(kit.click(switchItem()));
    ASSERT_TRUE(press("confirmButton"));
    // Waits on the session and not on the switch, so the switch is checked separately afterwards
    // against a flag that is known to be set.
    ASSERT_TRUE(kit.waitFor([&] { return session().oisForEveryone() && !switchBusy(); }));
    EXPECT_EQ(lastRpc("admin_set_flag"), (QJsonObject{{"k", "ois_for_everyone"}, {"v", true}}));
    EXPECT_EQ(snack(), "OİS herkese açıldı.");
    EXPECT_TRUE(switchItem()->property("checked").toBool());
    // Taken after the opening, so the comparison at the end covers the refused closing and the
    // successful one.
    const int statsBefore = rpcCalls("admin_stats");

    // Closing asks nothing; a refusal leaves it on.
    hideSnack();
    // The failure applies to the next call of this function and is then used up, which is why the
    // same click succeeds further down. The old snack bar is hidden first, or the wait for a
    // non-empty text would end at once.
    fake.state().failNext.insert("admin_set_flag", FakeReply::restError(403, "42501", "yetkisiz"));
    ASSERT_TRUE(kit.click(switchItem()));
    kit.settle(100);
    EXPECT_FALSE(shown("confirmButton"));
    ASSERT_TRUE(kit.waitFor([&] { return !snack().isEmpty() && !switchBusy(); }));
    EXPECT_EQ(snack(), "Bu işlem için admin olmalısın.");
    EXPECT_TRUE(session().oisForEveryone());
    EXPECT_TRUE(switchItem()->property("checked").toBool());
    // A refused change must leave the switch usable, since the next step clicks it again.
    EXPECT_TRUE(switchItem()->isEnabled());

    // And then it closes.
    hideSnack();
    ASSERT_TRUE(kit.click(switchItem()));
    ASSERT_TRUE(kit.waitFor([&] { return !session().oisForEveryone() && !switchBusy(); }));
    EXPECT_EQ(snack(), "OİS artık sadece adminlere açık.");
    EXPECT_FALSE(switchItem()->property("checked").toBool());
    EXPECT_EQ(rpcCalls("admin_stats"), statsBefore) << "the statistics are not reloaded";
}

// The three profiles differ in what a row has to show: ayse is active, with a department and
// badges, can is suspended, without a department and with markup in the name, and ece is both an
// admin and suspended.
class UsersTab : public test::AdminScreenTest {
protected:
    void SetUp() override {
        AdminScreenTest::SetUp();
        fake.addProfile("u-ayse", "ayse", "Ayşe", "Kaya", "Fizik", false, {"gelistirici", "Destekçi"});
        fake.addProfile("u-can", "can", "Can", "<b>Demir</b>", QJsonValue(), false);
        fake.addProfile("u-ece", "ece", "Ece", "Şahin", "Kimya", true, {"kurucu"});
        // Suspension is kept as a set of user ids, apart from the profile, so it has to be added
        // separately.
        fake.state().suspended.insert("u-can");
        fake.state().suspended.insert("u-ece");
    }
    // Counts every read of the profiles, including the first list and reloads. Tests therefore
    // compare it with a value taken beforehand and not with a fixed number.
    int searches() { return calls("GET", "/rest/v1/profiles"); }
    void openUsers() {
        openConsole(1);
        ASSERT_TRUE(waitShown("usersPage"));
        // Waiting for a row, and not just for the page, makes sure that the first read is finished
        // before a test counts searches or opens a menu.
        ASSERT_TRUE(kit.waitFor([&] { return row("ayse") != nullptr; }));
    }
};

TEST_F(UsersTab, RowsChipsAndASearchOnlyOnEnter) {
    openUsers();
    EXPECT_EQ(textOf("userSubtitle", row("ayse")), "@ayse · Fizik");
    EXPECT_EQ(textOf("userSubtitle", row("can")), "@can") << "no department, no separator";
    EXPECT_EQ(textOf("userName", row("can")), "Can <b>Demir</b>");
    // The text property holds the raw string whatever the format, so the check above cannot tell
    // whether the tags are shown or interpreted. By default a QML Text detects markup by itself,
    // so plain text has to be set explicitly.
    EXPECT_EQ(shown("userName", row("can"))->property("textFormat").toInt(), int(Qt::PlainText));
    EXPECT_EQ(shown("userChip", row("can"))->property("label").toString(), "Askıda");
    EXPECT_EQ(shown("userChip", row("ece"))->property("label").toString(), "Admin")
        << "admin wins over suspended";
    EXPECT_FALSE(shown("userChip", row("ayse")));
    kit.pictures("admin-users");

    // Menus: an admin's has no password reset.
    ASSERT_TRUE(openMenu("ece"));
    EXPECT_EQ(menuKeys("ece"), (QStringList{"suspend", "admin", "badges", "delete"}));
    // The key of an entry stays the same while its text depends on the user's state: ece is an
    // admin, so `admin` offers to take the right away.
    EXPECT_EQ(menuEntry("ece", "admin")->property("text").toString(), "Admin yetkisini al");
    closeMenu("ece");
    ASSERT_TRUE(openMenu("can"));
    EXPECT_EQ(menuKeys("can"), (QStringList{"suspend", "admin", "badges", "password", "delete"}));
    EXPECT_EQ(menuEntry("can", "suspend")->property("text").toString(), "Askıyı kaldır");
    kit.settle(300);
    kit.picture("admin-users-menu");
    closeMenu("can");

    const int before = searches();
    shown("userSearch")->forceActiveFocus();
    kit.type(QStringLiteral("  AYŞ"));
    kit.settle(200);
    EXPECT_EQ(searches(), before) << "typing alone does not search";
    kit.key(Qt::Key_Return);
    ASSERT_TRUE(kit.waitFor([&] { return searches() == before + 1 && row("ayse") && !row("can"); }));
    // The two leading spaces are trimmed but the letters keep their case. The search still finds
    // "Ayşe", because ilike ignores case, and it covers the username, the first name and the last
    // name.
    EXPECT_EQ(kit.backend().lastRequestTo("GET", "/rest/v1/profiles").queryValue("or"),
              "(username.ilike.%AYŞ%,first_name.ilike.%AYŞ%,last_name.ilike.%AYŞ%)");
    kit.key(Qt::Key_Return);
    kit.settle(200);
    EXPECT_EQ(searches(), before + 1) << "the same text again does not search";
    // The text is added to what the field already holds, so the search is for "AYŞxyz", which
    // matches nobody.
    kit.type(QStringLiteral("xyz"));
    kit.key(Qt::Key_Return);
    ASSERT_TRUE(waitShown("usersEmpty"));
    EXPECT_EQ(textOf("usersEmpty"), "Kimse bulunamadı.");
    kit.pictures("admin-users-empty");
}

TEST_F(UsersTab, SuspendConfirmsAndReloadsAndARefusalKeepsTheRow) {
    openUsers();
    ASSERT_TRUE(chooseMenu("ayse", "suspend"));
    ASSERT_TRUE(waitShown("confirmMessage"));
    EXPECT_EQ(textOf("confirmMessage"), "@ayse artık mesajlaşma özelliklerini kullanamayacak.");
    ASSERT_TRUE(press("confirmButton"));
    // The chip comes from the list that is read again after the change. The row is tested first
    // because it may be missing for a moment during the reload.
    ASSERT_TRUE(kit.waitFor([&] { return row("ayse") && shown("userChip", row("ayse")); }));
    EXPECT_EQ(lastRpc("admin_set_suspended"), (QJsonObject{{"target", "u-ayse"}, {"flag", true}}));
    EXPECT_EQ(snack(), "Güncellendi.");

    // Refused: the snack bar says so and nothing reloads.
    hideSnack();
    fake.state().failNext.insert("admin_set_admin", FakeReply::restError(403, "42501", "yetkisiz"));
    // Taken after the suspension's reload, so any further read would come from the refused change.
    const int before = searches();
    ASSERT_TRUE(chooseMenu("ayse", "admin"));
    ASSERT_TRUE(waitShown("confirmMessage"));
    EXPECT_EQ(textOf("confirmMessage"), "@ayse tüm kullanıcıları ve raporları yönetebilecek.");
    ASSERT_TRUE(press("confirmButton"));
    ASSERT_TRUE(kit.waitFor([&] { return !snack().isEmpty(); }));
    EXPECT_EQ(snack(), "Bu işlem için admin olmalısın.");
    kit.settle(200);
    EXPECT_EQ(searches(), before);
    // An admin's chip wins over the suspended one, so "Askıda" also shows that the row was not
    // switched to admin despite the refusal.
    EXPECT_EQ(shown("userChip", row("ayse"))->property("label").toString(), "Askıda");
}

TEST_F(UsersTab, DeleteNeedsTheTypedUsername) {
    openUsers();
    ASSERT_TRUE(chooseMenu("can", "delete"));
    ASSERT_TRUE(waitShown("inputDialogConfirm"));
    ASSERT_TRUE(kit.waitFor([&] { return shown("inputField0") && shown("inputField0")->hasActiveFocus(); }));
    kit.settle(250);
    EXPECT_FALSE(shown("inputDialogConfirm")->isEnabled());
    // " CA" stands for "ca" and is refused. The "N " typed next makes it " CAN ", which matches
    // "can" after trimming and lower-casing.
    kit.type(QStringLiteral(" CA"));
    EXPECT_FALSE(shown("inputDialogConfirm")->isEnabled());
    kit.type(QStringLiteral("N "));
    EXPECT_TRUE(shown("inputDialogConfirm")->isEnabled());
    kit.pictures("admin-users-delete");
    ASSERT_TRUE(clickShown("inputDialogConfirm"));
    // ayse has to be present as well, because a list that is empty while it reloads would also
    // lack can.
    ASSERT_TRUE(kit.waitFor([&] { return row("ayse") && !row("can"); }));
    // The typed username serves as the confirmation. What is sent is the user's id.
    EXPECT_EQ(lastRpc("admin_delete_user"), (QJsonObject{{"target", "u-can"}}));
    EXPECT_EQ(snack(), "@can silindi.");
}

TEST_F(UsersTab, TemporaryPasswordIsProposedSetShownAndCopied) {
    openUsers();
    ASSERT_TRUE(chooseMenu("ayse", "password"));
    ASSERT_TRUE(waitShown("inputField0"));
    kit.settle(250);
    const QString proposed = textOf("inputField0");
    // The proposal is longer than the minimum of eight characters tested below, so the dialog can
    // be confirmed without typing anything.
    EXPECT_EQ(proposed.size(), 10);
    for (const QChar c : proposed)
        EXPECT_TRUE(temporaryPasswordAlphabet().contains(c));
    EXPECT_TRUE(shown("inputDialogConfirm")->isEnabled());
    kit.pictures("admin-users-reset");
    // Seven characters after trimming keep it disabled.
    shown("inputField0")->setProperty("text", QStringLiteral("  abcdefg  "));
    kit.settle();
    EXPECT_FALSE(shown("inputDialogConfirm")->isEnabled());
    // Length is measured after trimming: this text has 12 characters and 8 that count, while the
    // one before had 11 and 7. The limit therefore lies exactly between them.
    shown("inputField0")->setProperty("text", QStringLiteral("  abcdefgh  "));
    kit.settle();
    ASSERT_TRUE(clickShown("inputDialogConfirm"));
    ASSERT_TRUE(waitShown("passwordResultDialog"));
    // The server stores passwords by user id. The stored value, the one displayed and the one
    // copied must be the same, or the admin would pass on a password that does not work.
    EXPECT_EQ(fake.state().passwords.value("u-ayse"), "abcdefgh") << "sent trimmed";
    EXPECT_EQ(textOf("temporaryPassword"), "abcdefgh");
    kit.pictures("admin-users-reset-result");
    ASSERT_TRUE(press("passwordCopy"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "abcdefgh");
    kit.settle(200);
    EXPECT_TRUE(shown("passwordResultDialog")) << "Kopyala leaves the dialog open";
    ASSERT_TRUE(clickShown("passwordOk"));
    EXPECT_TRUE(kit.waitFor([&] { return !shown("passwordResultDialog"); }));

    // A backend without the function: its text, no result dialog.
    fake.state().failNext.insert("admin-reset-password", FakeReply::text("", 404));
    ASSERT_TRUE(chooseMenu("ayse", "password"));
    EXPECT_NE(textOf("inputField0"), proposed) << "every opening proposes a new one";
    ASSERT_TRUE(press("inputDialogConfirm"));
    ASSERT_TRUE(kit.waitFor([&] { return !snack().isEmpty(); }));
    EXPECT_EQ(snack(),
              "Sunucuda admin-reset-password fonksiyonu kurulmamış (docs/supabase-sifre-sifirlama.sql).");
    kit.settle(200);
    EXPECT_FALSE(shown("passwordResultDialog"));
}

TEST_F(UsersTab, BadgeEditorWithoutTheFoundersRight) {
    openUsers();
    ASSERT_TRUE(chooseMenu("ece", "badges"));
    ASSERT_TRUE(waitShown("badgeEditor"));
    kit.settle(250);
    EXPECT_FALSE(shown("founderBox")->isEnabled());
    EXPECT_TRUE(shown("founderBox")->property("checked").toBool()) << "shown as the target has it";
    EXPECT_TRUE(shown("founderLocked"));
    // The box is disabled, so this click must change nothing. The saved list below proves it by
    // still containing "kurucu".
    kit.click(shown("founderBox"));
    shown("newBadgeField")->forceActiveFocus();
    kit.type(QStringLiteral("Moderatör"));
    kit.key(Qt::Key_Return);
    EXPECT_TRUE(shown("customBadge:Moderatör"));
    EXPECT_EQ(textOf("newBadgeField"), "");
    kit.type(QStringLiteral("Moderatör"));
    kit.key(Qt::Key_Return);
    EXPECT_EQ(textOf("newBadgeField"), "Moderatör") << "a duplicate stays in the field";
    kit.pictures("admin-users-badges");
    ASSERT_TRUE(clickShown("badgeSave"));
    ASSERT_TRUE(kit.waitFor([&] { return rpcCalls("admin_set_badges") == 1; }));
    // The whole list is sent and not just the change. It keeps the founder badge that this admin
    // may not edit, followed by the new one, and the duplicate is absent.
    EXPECT_EQ(lastRpc("admin_set_badges"),
              (QJsonObject{{"target", "u-ece"}, {"p_badges", QJsonArray{"kurucu", "Moderatör"}}}));
    ASSERT_TRUE(kit.waitFor([&] { return snack() == "Rozetler güncellendi."; }));
}

class RequestsTab : public test::AdminScreenTest {
protected:
    // Cards are found by request id and not by user, since one user can have several open
    // requests. The result is null once a request has gone.
    QQuickItem* card(int id) { return shown(QStringLiteral("requestCard:%1").arg(id)); }
    void openRequests() {
        openConsole(2);
        ASSERT_TRUE(waitShown("requestsPage"));
    }
};

TEST_F(RequestsTab, EmptyListSaysSo) {
    // No request was added, so the list is empty from the first read.
    openRequests();
    EXPECT_EQ(textOf("requestsEmpty"), "Açık talep yok.");
    kit.pictures("admin-requests-empty");
}

TEST_F(RequestsTab, UnknownUsersMissingContactsResetAndClose) {
    fake.addProfile("u-ayse", "ayse", "Ayşe", "Kaya", "Fizik");
    fake.addRequest(12, "u-ayse", "<i>ayse@example.com</i> · 0555", "2026-03-05T06:07:00+00:00");
    // This user id has no profile and the contact is null, so the card has to fall back to "@?"
    // and "-" instead of being left out.
    fake.addRequest(11, "u-gone", QJsonValue(), "2026-03-04T10:00:00+00:00");
    openRequests();
    ASSERT_TRUE(kit.waitFor([&] { return card(12) && card(11); }));
    EXPECT_EQ(textOf("requestUser", card(12)), "@ayse");
    EXPECT_EQ(textOf("requestContact", card(12)), "İletişim: <i>ayse@example.com</i> · 0555");
    EXPECT_EQ(shown("requestContact", card(12))->property("textFormat").toInt(), int(Qt::PlainText));
    EXPECT_EQ(textOf("requestUser", card(11)), "@?");
    EXPECT_EQ(textOf("requestContact", card(11)), "İletişim: -");
    kit.pictures("admin-requests");

    // The unknown user's reset still goes to the stored id.
    ASSERT_TRUE(clickShown("requestReset", card(11)));
    ASSERT_TRUE(waitShown("inputDialogConfirm"));
    EXPECT_TRUE(shown("inputField0"));
    // The dialog already holds a proposed password, so it can be confirmed as it is.
    ASSERT_TRUE(press("inputDialogConfirm"));
    ASSERT_TRUE(waitShown("passwordResultDialog"));
    EXPECT_TRUE(fake.state().passwords.contains("u-gone"));
    // The server closed that request; the reload (before the result) shows it gone.
    EXPECT_TRUE(!card(11) && card(12));
    ASSERT_TRUE(press("passwordOk"));
    ASSERT_TRUE(kit.waitFor([&] { return !shown("passwordResultDialog"); }));
    kit.settle(300);

    // Closing asks; "Vazgeç" keeps it, "Evet" removes it.
    ASSERT_TRUE(clickShown("requestClose", card(12)));
    ASSERT_TRUE(waitShown("confirmMessage"));
    EXPECT_EQ(textOf("confirmMessage"), "Şifre değişmez, talep silinir.");
    ASSERT_TRUE(press("cancelButton"));
    kit.settle(300);
    // Checked after a pause, so that a request sent in spite of the cancel would have been
    // counted.
    EXPECT_EQ(rpcCalls("admin_dismiss_password_reset"), 0);
    EXPECT_TRUE(card(12));
    ASSERT_TRUE(clickShown("requestClose", card(12)));
    ASSERT_TRUE(waitShown("confirmMessage"));
    ASSERT_TRUE(press("confirmButton"));
    // The list is empty because the reset removed request 11 and this confirmation removes 12.
    ASSERT_TRUE(waitShown("requestsEmpty"));
    EXPECT_EQ(lastRpc("admin_dismiss_password_reset"), (QJsonObject{{"rid", 12}}));
    EXPECT_EQ(snack(), "Talep kapatıldı.");
}

TEST_F(RequestsTab, RequestsWithDifferentContactsAreMarkedBeforeAReset) {
    fake.addProfile("u-ayse", "ayse", "Ayşe", "Kaya", "Fizik");
    fake.addProfile("u-can", "can", "Can", "Ak", "Fizik");
    // Someone else asked under ayse's name with another contact; can asked twice alike.
    fake.addRequest(14, "u-ayse", "yabanci@example.com", "2026-03-06T08:00:00+00:00");
    // can's two requests name the same contact and serve as the counterexample: several requests
    // alone do not raise the mark, just contacts that differ.
    fake.addRequest(13, "u-can", "can@example.com", "2026-03-05T09:00:00+00:00");
    fake.addRequest(12, "u-ayse", "ayse@example.com", "2026-03-05T06:07:00+00:00");
    fake.addRequest(11, "u-can", "can@example.com", "2026-03-04T10:00:00+00:00");
    openRequests();
    ASSERT_TRUE(kit.waitFor([&] { return card(14) && card(13) && card(12) && card(11); }));
    const QString mark = "Farklı iletişim bilgileriyle birden çok talep var: kimliği doğrula.";
    // Both of ayse's requests are marked, the older one as well as the newer, because the contacts
    // alone do not tell which of them is hers.
    for (int id : {14, 12}) {
        EXPECT_EQ(textOf("requestWarning", card(id)), mark) << id;
        EXPECT_EQ(shown("requestWarning", card(id))->property("textFormat").toInt(), int(Qt::PlainText));
    }
    EXPECT_EQ(textOf("requestContact", card(14)), "İletişim: yabanci@example.com");
    EXPECT_EQ(textOf("requestContact", card(12)), "İletişim: ayse@example.com");
    for (int id : {13, 11})
        EXPECT_FALSE(shown("requestWarning", card(id))) << id;
    kit.pictures("admin-requests-different-contacts");

    // The reset dialog says it too, above what the admin confirms.
    ASSERT_TRUE(clickShown("requestReset", card(12)));
    ASSERT_TRUE(waitShown("inputDialogConfirm"));
    EXPECT_EQ(textOf("inputDialogWarning"), mark);
    ASSERT_TRUE(press("inputDialogCancel"));
    kit.settle(300);
    // Cancelling the warned dialog must not have set a password for anyone.
    EXPECT_TRUE(fake.state().passwords.isEmpty());
    ASSERT_TRUE(clickShown("requestReset", card(13)));
    ASSERT_TRUE(waitShown("inputDialogConfirm"));
    EXPECT_FALSE(shown("inputDialogWarning"));
    ASSERT_TRUE(press("inputDialogCancel"));
    kit.settle(300);

    // Closing the stranger's request lifts the mark.
    ASSERT_TRUE(clickShown("requestClose", card(14)));
    ASSERT_TRUE(press("confirmButton"));
    // With 14 closed, ayse has a single contact left among the open requests, so the mark on 12
    // has to go after the reload. Card 12 is checked first, so that a list still loading does not
    // pass as one without the mark.
    ASSERT_TRUE(kit.waitFor([&] { return !card(14) && card(12) && !shown("requestWarning", card(12)); }));
}

TEST_F(RequestsTab, AFailedReadShowsTheErrorView) {
    fake.addRequest(3, "u-x", "x", "2026-03-04T10:00:00+00:00");
    // The names on the cards need the profiles, so a failure of this read makes the whole tab show
    // the error although the requests themselves are available. Just one failing reply is queued,
    // which lets the retry reach the normal backend.
    kit.backend().enqueue("GET", "/rest/v1/profiles",
                          FakeReply::restError(500, "XX000", "Profil okunamadı."));
    openConsole(2);
    ASSERT_TRUE(waitShown("sectionError"));
    EXPECT_EQ(textOf("sectionErrorText"), "Profil okunamadı.");
    ASSERT_TRUE(clickShown("sectionRetry"));
    // The user u-x has no profile, yet the card appears: a profile that is missing is not an
    // error, unlike a read that failed.
    ASSERT_TRUE(kit.waitFor([&] { return card(3) != nullptr; }));
}

} // namespace
} // namespace zv
