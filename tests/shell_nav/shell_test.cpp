#include "core/theme/theme.h"
#include "core/ui/motion.h"
#include "core/ui/scopes.h"
#include "core_ui/qml_harness.h"
#include "shell/nav/shell_logic.h"

#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

Q_IMPORT_QML_PLUGIN(Zelvora_UiPlugin)
Q_IMPORT_QML_PLUGIN(Zelvora_ThemePlugin)
Q_IMPORT_QML_PLUGIN(Zelvora_MotionPlugin)
Q_IMPORT_QML_PLUGIN(Zelvora_ShellPlugin)

namespace zv {
namespace {

TEST(ShellLayout, Widths) {
    struct Case {
        double width;
        ShellLayout layout;
    };
    const Case cases[] = {{719, {false, false}},
                          {720, {true, false}},
                          {1099, {true, false}},
                          {1100, {true, true}},
                          {300, {false, false}}};
    for (const Case& c : cases)
        EXPECT_EQ(shellLayoutFor(c.width), c.layout) << c.width;
}

TEST(ShellLayout, SettingsShowsAsHomeOnlyWhenNarrow) {
    EXPECT_EQ(shownSection(Section::settings, true), Section::settings);
    EXPECT_EQ(shownSection(Section::settings, false), Section::home);
    EXPECT_EQ(shownSection(Section::messages, false), Section::messages);
}

TEST(ShellBackdrop, PlaysAndPanelOpacityPerSection) {
    struct Case {
        Section shown;
        bool everywhere;
        bool plays;
        double opacity;
        int fps;
    };
    const Case cases[] = {{Section::home, false, true, 0.6, 60},
                          {Section::courses, false, false, 0.93, 30},
                          {Section::settings, false, false, 0.93, 30},
                          {Section::home, true, true, 0.6, 60},
                          {Section::tools, true, true, 0.6, 30}};
    for (const Case& c : cases) {
        EXPECT_EQ(backdropPlays(c.shown, c.everywhere), c.plays) << sectionText(c.shown).toStdString();
        EXPECT_DOUBLE_EQ(panelOpacity(c.shown, c.everywhere), c.opacity);
        EXPECT_EQ(backdropFps(c.shown), c.fps);
    }
}

TEST(PortalGating, FlagOrAdmin) {
    struct Case {
        bool flag, profile, admin, visible;
    };
    const Case cases[] = {{false, false, false, false}, {false, true, false, false},
                          {false, true, true, true},    {true, false, false, true},
                          {true, true, false, true},    {false, false, true, false}};
    for (const Case& c : cases)
        EXPECT_EQ(oisFeaturesVisible(c.flag, c.profile, c.admin), c.visible)
            << c.flag << c.profile << c.admin;
}

TEST(SectionInfoTable, LabelsInOrder) {
    const char* labels[] = {"Ana Sayfa", "Ders Programı", "Derslerim", "Sınavlar",
                            "Mesajlar",  "Araçlar",       "Ayarlar"};
    for (int i = 0; i < kSectionCount; ++i)
        EXPECT_EQ(sectionInfo(Section(i)).label, QString::fromUtf8(labels[i]));
    EXPECT_EQ(sectionText(Section::exams), QStringLiteral("Section.exams"));
}

// Stand-ins with the properties the shell reads.
class FakeSession : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool signedIn MEMBER signedIn NOTIFY changed)
    Q_PROPERTY(bool oisForEveryone MEMBER oisForEveryone NOTIFY changed)
    Q_PROPERTY(bool isAdmin MEMBER isAdmin NOTIFY changed)
    Q_PROPERTY(QString displayName MEMBER displayName NOTIFY changed)
    Q_PROPERTY(bool profileLoaded MEMBER profileLoaded NOTIFY changed)
    Q_PROPERTY(QString username MEMBER username NOTIFY changed)
    Q_PROPERTY(QString initials MEMBER initials NOTIFY changed)
public:
    bool signedIn = false, oisForEveryone = false, isAdmin = false, profileLoaded = false;
    QString displayName, username, initials;
    void set(bool flag, bool admin) {
        oisForEveryone = flag;
        isAdmin = admin;
        Q_EMIT changed();
    }
Q_SIGNALS:
    void changed();
};

class FakeChat : public QObject {
    Q_OBJECT
    Q_PROPERTY(int totalUnread MEMBER totalUnread NOTIFY changed)
public:
    int totalUnread = 0;
    void setUnread(int n) {
        totalUnread = n;
        Q_EMIT changed();
    }
Q_SIGNALS:
    void changed();
};

class FakeSettings : public QObject {
    Q_OBJECT
    Q_PROPERTY(int backdrop MEMBER backdrop NOTIFY changed)
    Q_PROPERTY(bool backdropEverywhere MEMBER backdropEverywhere NOTIFY changed)
public:
    int backdrop = 0;
    bool backdropEverywhere = false;
Q_SIGNALS:
    void changed();
};

class ShellQml : public ::testing::Test {
protected:
    void SetUp() override {
        registerScopeTypes();
        setScopeObject(&harness.engine(), scope_names::session, &session);
        setScopeObject(&harness.engine(), scope_names::chat, &chat);
        setScopeObject(&harness.engine(), scope_names::settings, &settings);
        Motion::of(&harness.engine())->setAnimationsEnabled(false);
        shell = harness.load(R"(import QtQuick
import Zelvora.Shell
NavShell { coreStatus: ({ ok: true, text: "zlv 1.0" }) })");
        ASSERT_TRUE(shell);
        harness.settle();
    }
    void resize(int width) {
        harness.window().resize(width, 700);
        shell->setSize(QSizeF(width, 700));
        harness.settle();
    }
    bool visible(const char* name) {
        QQuickItem* item = harness.find(QString::fromLatin1(name));
        return item && item->isVisible();
    }
    QString placeholderText(int section) {
        auto* text = harness.find<QObject>(QStringLiteral("placeholderText"));
        EXPECT_TRUE(harness.find(QStringLiteral("placeholder%1").arg(section)));
        return text ? text->property("text").toString() : QString();
    }

    FakeSession session;
    FakeChat chat;
    FakeSettings settings;
    test::QmlHarness harness{1280, 720};
    QQuickItem* shell = nullptr;
};

TEST_F(ShellQml, RailOrBarByWidth) {
    struct Case {
        int width;
        bool rail, bar, brandName;
    };
    for (const Case& c : {Case{719, false, true, false}, Case{720, true, false, false},
                          Case{1099, true, false, false}, Case{1100, true, false, true}}) {
        resize(c.width);
        EXPECT_EQ(visible("rail"), c.rail) << c.width;
        EXPECT_EQ(visible("bar"), c.bar) << c.width;
        EXPECT_EQ(visible("brandName"), c.brandName) << c.width;
        EXPECT_EQ(visible("topBar"), !c.rail) << c.width;
    }
}

TEST_F(ShellQml, SettingsWideThenNarrowThenWide) {
    resize(1280);
    QMetaObject::invokeMethod(shell, "select", Q_ARG(QVariant, 6));
    harness.settle();
    EXPECT_EQ(shell->property("shown").toInt(), 6);
    resize(600);
    EXPECT_EQ(shell->property("shown").toInt(), 0);
    EXPECT_EQ(harness.find(QStringLiteral("bar"))->property("currentIndex").toInt(), 0);
    resize(1280);
    EXPECT_EQ(shell->property("shown").toInt(), 6);
}

TEST_F(ShellQml, NarrowSettingsOpensAsAPage) {
    resize(600);
    harness.click(harness.find(QStringLiteral("settingsButton")));
    harness.settle();
    EXPECT_TRUE(visible("settingsPage"));
    harness.click(harness.find(QStringLiteral("settingsBack")));
    harness.settle();
    EXPECT_FALSE(visible("settingsPage"));
    EXPECT_EQ(shell->property("current").toInt(), 0);
}

// The rail's account entry makes its avatar and badges only for a signed-in
// user (an administrator always has a badge).
TEST_F(ShellQml, AccountEntryAvatarAndBadgesOnlyWhenSignedIn) {
    resize(1280);
    EXPECT_EQ(harness.find(QStringLiteral("accountAvatar")), nullptr);
    EXPECT_EQ(harness.find(QStringLiteral("accountButtonBadges")), nullptr);
    session.signedIn = true;
    session.profileLoaded = true;
    session.displayName = QStringLiteral("Zeynep Kaya");
    session.username = QStringLiteral("zeynep.k");
    session.initials = QStringLiteral("ZK");
    session.set(false, true);
    harness.settle();
    QQuickItem* avatar = harness.find(QStringLiteral("accountAvatar"));
    ASSERT_NE(avatar, nullptr);
    EXPECT_TRUE(avatar->isVisible());
    EXPECT_EQ(avatar->property("initials").toString(), QStringLiteral("ZK"));
    EXPECT_GT(avatar->width(), 0);
    EXPECT_TRUE(visible("accountButtonBadges"));
    session.signedIn = false;
    session.set(false, false);
    harness.settle();
    EXPECT_FALSE(visible("accountAvatar"));
    EXPECT_FALSE(visible("accountButtonBadges"));
}

TEST_F(ShellQml, PortalSectionsWaitForTheFlagOrAnAdmin) {
    QMetaObject::invokeMethod(shell, "select", Q_ARG(QVariant, 1));
    harness.settle();
    EXPECT_TRUE(placeholderText(1).startsWith(QStringLiteral("OİS'e bağlandığında")));
    session.set(true, false);
    harness.settle();
    EXPECT_TRUE(shell->property("oisVisible").toBool());
    session.set(false, false);
    harness.settle();
    EXPECT_FALSE(shell->property("oisVisible").toBool());
    session.displayName = QStringLiteral("Ayşe Yılmaz");
    session.profileLoaded = true;
    session.set(false, true);
    harness.settle();
    EXPECT_TRUE(shell->property("oisVisible").toBool());
    // Unlocked, the timetable replaces the placeholder at once.
    EXPECT_EQ(harness.find(QStringLiteral("placeholder1")), nullptr);
    EXPECT_NE(harness.find(QStringLiteral("timetableScreen")), nullptr);
}

TEST_F(ShellQml, UnreadBadgeWithoutCap) {
    // Delegates are rebuilt when the count changes: look at the live ones.
    auto shownBadges = [&] {
        QStringList texts;
        std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
            if (item->objectName() == QStringLiteral("railBadge4") && item->isVisible())
                texts << item->findChild<QObject*>(QStringLiteral("badgeLabel"))->property("text").toString();
            for (QQuickItem* child : item->childItems())
                walk(child);
        };
        walk(shell);
        return texts;
    };
    EXPECT_TRUE(shownBadges().isEmpty());
    chat.setUnread(130);
    harness.settle();
    EXPECT_EQ(shell->property("unread").toInt(), 130);
    EXPECT_EQ(shownBadges(), QStringList{QStringLiteral("130")});
    chat.setUnread(0);
    harness.settle();
    EXPECT_TRUE(shownBadges().isEmpty());
}

TEST_F(ShellQml, PanelAndBackdropFollowTheSection) {
    auto* panel = harness.find(QStringLiteral("panel"));
    auto* backdrop = harness.find(QStringLiteral("backdrop"));
    EXPECT_DOUBLE_EQ(panel->property("fill").toDouble(), 0.6);
    EXPECT_TRUE(backdrop->property("playing").toBool());
    EXPECT_EQ(backdrop->property("fps").toInt(), 60);
    QMetaObject::invokeMethod(shell, "select", Q_ARG(QVariant, 2));
    harness.settle();
    EXPECT_DOUBLE_EQ(panel->property("fill").toDouble(), 0.93);
    EXPECT_FALSE(backdrop->property("playing").toBool());
    EXPECT_EQ(backdrop->property("fps").toInt(), 30);
}

TEST_F(ShellQml, MotionOffSwitchesSectionsWithoutTransition) {
    QMetaObject::invokeMethod(shell, "select", Q_ARG(QVariant, 5));
    harness.settle(20);
    int pages = 0;
    for (QObject* o : shell->findChildren<QQuickItem*>(QStringLiteral("sectionPage")))
        if (static_cast<QQuickItem*>(o)->parentItem())
            ++pages;
    EXPECT_EQ(pages, 1);
}

// Pictures of the shell for a person to look at, in the build tree.
TEST(ShellPictures, WideAndNarrowInALightAndADarkPalette) {
    registerScopeTypes();
    struct Case {
        const char* palette;
        int width, height;
    };
    for (const Case& c : {Case{"indigo", 1280, 720}, Case{"midnight", 1280, 720}, Case{"indigo", 600, 800},
                          Case{"midnight", 600, 800}}) {
        test::QmlHarness harness(c.width, c.height);
        FakeSession session;
        FakeChat chat;
        chat.totalUnread = 3;
        FakeSettings settings;
        setScopeObject(&harness.engine(), scope_names::session, &session);
        setScopeObject(&harness.engine(), scope_names::chat, &chat);
        setScopeObject(&harness.engine(), scope_names::settings, &settings);
        Theme* theme = Theme::of(&harness.engine());
        theme->setThemeId(QString::fromLatin1(c.palette));
        theme->finishTransition();
        QQuickItem* shell = harness.load(R"(import QtQuick
import Zelvora.Shell
NavShell { coreStatus: ({ ok: true, text: "zlv 1.0" }) })");
        ASSERT_TRUE(shell);
        harness.settle(900);
        const QImage picture = harness.window().grabWindow();
        ASSERT_FALSE(picture.isNull());
        const QString file = QStringLiteral(ZV_TEST_OUTPUT_DIR "/shell-%1-%2x%3.png")
                                 .arg(QLatin1String(c.palette))
                                 .arg(c.width)
                                 .arg(c.height);
        EXPECT_TRUE(picture.save(file));
    }
}

} // namespace
} // namespace zv

#include "shell_test.moc"
