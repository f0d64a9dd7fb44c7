// The whole application root over the fake servers, as a user walks it.
#include "support/screen/screen_kit.h"

#include "account/session_controller.h"
#include "shell/frame/qml_modules.h"

#include <QFileInfo>
#include <QQuickItem>

#include <gtest/gtest.h>

namespace zv {
namespace {

using test::ScreenKit;

QQuickItem* entry(ScreenKit& kit, bool wide, int index) {
    return kit.findAnywhere((wide ? QStringLiteral("railEntry") : QStringLiteral("barEntry")) + QString::number(index));
}

TEST(ApplicationWalk, EverySectionByItsNavigationEntryWideAndNarrow) {
    ScreenKit kit;
    QQuickItem* app = kit.loadApplication();
    ASSERT_NE(app, nullptr);
    QQuickItem* shell = kit.findAnywhere(QStringLiteral("navShell"));
    ASSERT_NE(shell, nullptr);
    ASSERT_TRUE(shell->property("wide").toBool());
    for (int section = 0; section < 7; ++section) {
        ASSERT_TRUE(kit.click(entry(kit, true, section))) << section;
        EXPECT_TRUE(kit.waitFor([&] { return shell->property("current").toInt() == section; }, 2000)) << section;
    }

    kit.resize(QSize(600, 800));
    ASSERT_FALSE(shell->property("wide").toBool());
    // Settings has no entry in the bar: home shows instead.
    EXPECT_EQ(shell->property("shown").toInt(), 0);
    for (int index = 0; index < 6; ++index) {
        ASSERT_TRUE(kit.click(entry(kit, false, index))) << index;
        EXPECT_TRUE(kit.waitFor([&] { return shell->property("shown").toInt() == index; }, 2000)) << index;
    }
    ASSERT_TRUE(kit.click(QStringLiteral("settingsButton")));
    EXPECT_TRUE(shell->property("settingsPageOpen").toBool());
    ASSERT_TRUE(kit.click(QStringLiteral("settingsBack")));
    EXPECT_FALSE(shell->property("settingsPageOpen").toBool());
}

TEST(ApplicationWalk, SignedInUserSeesTheirNameAndPictures) {
    ScreenKit kit;
    kit.signIn(QStringLiteral("ali.veli"));
    ASSERT_NE(kit.loadApplication(), nullptr);
    QQuickItem* label = kit.findAnywhere(QStringLiteral("accountLabel"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->property("text").toString(), QStringLiteral("Ali Veli"));

    kit.pictures(QStringLiteral("app-signed-in"));
    for (const char* name : {"app-signed-in-1280x720-indigo.png", "app-signed-in-600x800-indigo_dark.png"})
        EXPECT_TRUE(QFileInfo::exists(ScreenKit::picturesDir() + QLatin1Char('/') + QLatin1String(name))) << name;
}

} // namespace
} // namespace zv

namespace zv {
namespace {

TEST(ApplicationWalk, PagesPushedThroughTheNavigatorCoverTheShellUntilPopped) {
    test::ScreenKit kit;
    ASSERT_NE(kit.loadApplication(), nullptr);
    QQuickItem* stack = kit.findAnywhere(QStringLiteral("pageStack"));
    ASSERT_NE(stack, nullptr);
    EXPECT_FALSE(stack->isVisible());
    QObject* nav = kit.singleton(QStringLiteral("Zelvora.Ui"), QStringLiteral("Navigator"));
    ASSERT_NE(nav, nullptr);
    const QVariantMap properties{{QStringLiteral("title"), QStringLiteral("Sayfa")}};
    QMetaObject::invokeMethod(nav, "push", Q_ARG(QVariant, QStringLiteral("Zelvora/Shell/PortalPlaceholderPage.qml")),
                              Q_ARG(QVariant, properties));
    EXPECT_TRUE(kit.waitFor([&] { return stack->isVisible() && nav->property("depth").toInt() == 1; }));
    QMetaObject::invokeMethod(nav, "pop");
    EXPECT_TRUE(kit.waitFor([&] { return !stack->isVisible() && nav->property("depth").toInt() == 0; }));
}

} // namespace
} // namespace zv
