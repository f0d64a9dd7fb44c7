// An admin through the real application root over the fake backend: the
// settings entry opens the console, every tab loads and one action of each
// succeeds. Each tab has one step below; the steps run in tab order.
#include "admin_screen_helpers.h"

#include "account/session_controller.h"
#include "shell/frame/qml_modules.h"

namespace zv {
namespace {

class AdminEndToEnd : public test::AdminScreenTest {
protected:
    void SetUp() override {
        AdminScreenTest::SetUp();
        fake.state().stats = QJsonObject{{"users", 3}, {"messages", 41}};
        fake.addProfile("u-ayse", "ayse", "Ayşe", "Kaya", "Fizik");
        fake.addRequest(5, "u-ayse", "ayse@example.com", "2026-03-05T06:07:00+00:00");
    }

    QQuickItem* openConsoleFromSettings() {
        QQuickItem* app = kit.loadApplication();
        EXPECT_NE(app, nullptr);
        QQuickItem* shell = kit.findAnywhere(QStringLiteral("navShell"));
        EXPECT_NE(shell, nullptr);
        if (!shell || !kit.click(kit.findAnywhere(QStringLiteral("railEntry6"))))
            return nullptr;
        if (!waitShown(QStringLiteral("adminEntry")))
            return nullptr;
        kit.click(shown(QStringLiteral("adminEntry")));
        if (!waitShown(QStringLiteral("adminPanel")))
            return nullptr;
        return shown(QStringLiteral("adminPanel"));
    }

    // 1 "Genel bakış": the statistics, then the portal opened to everyone.
    void overviewStep(QQuickItem*) {
        ASSERT_TRUE(waitShown("overviewPage"));
        EXPECT_EQ(textOf("tileValue", shown("overviewTile:messages")), "41");
        ASSERT_TRUE(kit.click(shown("oisSwitch")));
        ASSERT_TRUE(press("confirmButton"));
        ASSERT_TRUE(kit.waitFor([&] { return kit.objects().session->oisForEveryone(); }));
        EXPECT_TRUE(fake.state().oisForEveryone);
    }
    // 2 "Kullanıcılar": a user suspended.
    void usersStep(QQuickItem* console) {
        switchTo(console, 1);
        ASSERT_TRUE(kit.waitFor([&] { return row("ayse") != nullptr; }));
        ASSERT_TRUE(chooseMenu("ayse", "suspend"));
        ASSERT_TRUE(press("confirmButton"));
        ASSERT_TRUE(kit.waitFor([&] { return row("ayse") && shown("userChip", row("ayse")); }));
        EXPECT_TRUE(fake.state().suspended.contains("u-ayse"));
    }
    // 3 "Şifre talepleri": a request closed.
    void passwordRequestsStep(QQuickItem* console) {
        switchTo(console, 2);
        ASSERT_TRUE(kit.waitFor([&] { return shown("requestCard:5") != nullptr; }));
        ASSERT_TRUE(waitNoPopups());
        ASSERT_TRUE(clickShown("requestClose", shown("requestCard:5")));
        ASSERT_TRUE(press("confirmButton"));
        ASSERT_TRUE(waitShown("requestsEmpty"));
        EXPECT_TRUE(fake.state().requests.isEmpty());
    }
    // Steps of tabs 4 to 8 (announcements, bug reports, complaints, releases,
    // audit log) go here, each as `void <tab>Step(QQuickItem* console)`.
};

TEST_F(AdminEndToEnd, EveryTabLoadsAndOneActionPerTabSucceeds) {
    QQuickItem* console = openConsoleFromSettings();
    ASSERT_NE(console, nullptr);
    overviewStep(console);
    usersStep(console);
    passwordRequestsStep(console);
    // Tabs 4 to 8: call their steps here, in tab order.

    ASSERT_TRUE(waitNoPopups());
    ASSERT_TRUE(clickShown("adminBack"));
    EXPECT_TRUE(kit.waitFor([&] { return shown("adminPanel") == nullptr; }));
}

} // namespace
} // namespace zv
