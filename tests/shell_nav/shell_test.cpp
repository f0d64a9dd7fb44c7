/*
 * Checks the shell's rules for layout, backdrop and portal access twice: as plain functions over
 * tables of cases, and as they show in NavShell.qml over a fake backend. The fixture routes the
 * portal flag before loading the shell and keeps motion off, so most tests can act, settle and
 * read properties by object name. Tests act by calling select with a section number, by resizing,
 * by clicking or by pushing backend messages. Section numbers follow the enum, from 0 for home to
 * 6 for settings, and recur in `current`, `shown` and names such as railEntry6.
 */
#include "account/session_controller.h"
#include "core/settings/settings_controller.h"
#include "messaging/messaging_controller.h"
#include "shell/frame/app_root.h"
#include "shell/frame/qml_modules.h"
#include "shell/nav/shell_logic.h"
#include "support/backend/chat_server.h"
#include "support/run_task.h"
#include "support/screen/screen_kit.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace zv {
namespace {

TEST(ShellLayout, Widths) {
    struct Case {
        double width;
        ShellLayout layout;
    };
    // Each threshold from both sides: the first flag turns on at 720 and the second at 1100, and
    // the threshold itself belongs to the wider layout.
    const Case cases[] = {{719, {false, false}},
                          {720, {true, false}},
                          {1099, {true, false}},
                          {1100, {true, true}},
                          {300, {false, false}}};
    for (const Case& c : cases)
        EXPECT_EQ(shellLayoutFor(c.width), c.layout) << c.width;
}

TEST(ShellLayout, SettingsShowsAsHomeOnlyWhenNarrow) {
    // The second argument says whether the window is wide. Only settings is mapped to home when
    // narrow; messages passes through unchanged.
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
    // The backdrop plays on home, and elsewhere only when it is set to play everywhere. The
    // opacity goes with playing, 0.6 over a moving backdrop and 0.93 over a still one. The frame
    // rate depends on the section alone: tools plays in the last case but stays at 30.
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
    // The rule is flag or (profile and admin). The last case shows that the admin mark counts for
    // nothing without a profile.
    const Case cases[] = {{false, false, false, false}, {false, true, false, false},
                          {false, true, true, true},    {true, false, false, true},
                          {true, true, false, true},    {false, false, true, false}};
    for (const Case& c : cases)
        EXPECT_EQ(oisFeaturesVisible(c.flag, c.profile, c.admin), c.visible)
            << c.flag << c.profile << c.admin;
}

TEST(SectionInfoTable, LabelsInOrder) {
    // Indexed by section number without a bound of its own, so it needs one label for each number
    // below kSectionCount, in enum order.
    const char* labels[] = {"Ana Sayfa", "Ders Programı", "Derslerim", "Sınavlar",
                            "Mesajlar",  "Araçlar",       "Ayarlar"};
    for (int i = 0; i < kSectionCount; ++i)
        EXPECT_EQ(sectionInfo(Section(i)).label, QString::fromUtf8(labels[i]));
    // The text form is the enum's name, not the label a user sees.
    EXPECT_EQ(sectionText(Section::exams), QStringLiteral("Section.exams"));
}

// The shell over the real start-up objects and scopes (session, chat and
// settings), the fake backend serving the profile, the portal flag and the
// messages.
class ShellQml : public ::testing::Test {
protected:
    void SetUp() override {
        // In place before the shell loads, so an early request already finds it. The handler reads
        // the member flag at each request, so a test changes the answer by changing the member,
        // with no new route.
        kit.backend().route("GET", "/rest/v1/app_flags", [this](const test::RecordedRequest&) {
            return test::FakeReply::json(QJsonArray{QJsonObject{{"enabled", flag}}});
        });
        kit.setMotion(false);
        shell = kit.load(QStringLiteral("Zelvora/Shell/NavShell.qml"),
                         {{QStringLiteral("coreStatus"), QVariantMap{{"ok", true}, {"text", "zlv 1.0"}}}});
        // A fatal failure in SetUp keeps the test body from running, so the tests use shell
        // without checking it.
        ASSERT_TRUE(shell);
        kit.settle();
    }
    SessionController& session() { return *kit.objects().session; }
    MessagingController& chat() { return *kit.root().chat(); }
    // The height stays at 700, so the width is all that differs between the cases of a test.
    void resize(int width) { kit.resize(QSize(width, 700)); }
    // An item that does not exist counts as not visible. This suits parts that are created on
    // demand as well as parts that are only hidden, also when an ancestor hides them.
    bool visible(const char* name) {
        QQuickItem* item = kit.findAnywhere(QString::fromLatin1(name));
        return item && item->isVisible();
    }
    QString placeholderText(int section) {
        auto* text = kit.findAnywhere(QStringLiteral("placeholderText"));
        // Ties the text to the section asked for: without this a placeholder of another section
        // could supply it unnoticed.
        EXPECT_TRUE(kit.findAnywhere(QStringLiteral("placeholder%1").arg(section)));
        return text ? text->property("text").toString() : QString();
    }
    // The portal-for-everyone flag as the backend answers it, read again.
    void setFlag(bool on) {
        // Changed before the refresh starts, or the backend would answer with the old value and
        // the wait below would run out.
        flag = on;
        session().startRefreshOisForEveryone();
        ASSERT_TRUE(kit.waitFor([&] { return session().oisForEveryone() == on; }));
        kit.settle();
    }
    void signOut() {
        // Runs the sign-out to its end first; the wait then covers the session state, and settling
        // lets the shell follow it.
        test::runTask(session().signOut());
        ASSERT_TRUE(kit.waitFor([&] { return !session().isSignedIn(); }));
        kit.settle();
    }

    test::ScreenKit kit;
    bool flag = false;
    // Owned by the kit; the fixture only borrows it.
    QQuickItem* shell = nullptr;
};

TEST_F(ShellQml, RailOrBarByWidth) {
    struct Case {
        int width;
        bool rail, bar, brandName;
    };
    // The rail replaces the bar at 720, but the brand name needs the wider step at 1100.
    for (const Case& c : {Case{719, false, true, false}, Case{720, true, false, false},
                          Case{1099, true, false, false}, Case{1100, true, false, true}}) {
        resize(c.width);
        EXPECT_EQ(visible("rail"), c.rail) << c.width;
        EXPECT_EQ(visible("bar"), c.bar) << c.width;
        EXPECT_EQ(visible("brandName"), c.brandName) << c.width;
        // The top bar belongs to the narrow layout, so it is expected exactly where the rail is
        // not.
        EXPECT_EQ(visible("topBar"), !c.rail) << c.width;
    }
}

TEST_F(ShellQml, SettingsWideThenNarrowThenWide) {
    resize(1280);
    // 6 is settings, which is a section of its own in a wide window.
    QMetaObject::invokeMethod(shell, "select", Q_ARG(QVariant, 6));
    kit.settle();
    EXPECT_EQ(shell->property("shown").toInt(), 6);
    resize(600);
    // The narrow window shows home in place of settings, and the bar marks home too. The choice
    // itself is kept, which is why widening brings 6 back below without another select.
    EXPECT_EQ(shell->property("shown").toInt(), 0);
    EXPECT_EQ(kit.findAnywhere(QStringLiteral("bar"))->property("currentIndex").toInt(), 0);
    resize(1280);
    EXPECT_EQ(shell->property("shown").toInt(), 6);
}

TEST_F(ShellQml, NarrowSettingsOpensAsAPage) {
    resize(600);
    kit.click(kit.findAnywhere(QStringLiteral("settingsButton")));
    kit.settle();
    EXPECT_TRUE(visible("settingsPage"));
    kit.click(kit.findAnywhere(QStringLiteral("settingsBack")));
    kit.settle();
    EXPECT_FALSE(visible("settingsPage"));
    // The page opened over home and never became the current section, so closing it needs no way
    // back.
    EXPECT_EQ(shell->property("current").toInt(), 0);
}

// The rail's account entry makes its avatar and badges only for a signed-in
// user (an administrator always has a badge).
TEST_F(ShellQml, AccountEntryAvatarAndBadgesOnlyWhenSignedIn) {
    resize(1280);
    // Absence is asked here, not invisibility: signed out, the entry must not even have created
    // these items.
    EXPECT_EQ(kit.findAnywhere(QStringLiteral("accountAvatar")), nullptr);
    EXPECT_EQ(kit.findAnywhere(QStringLiteral("accountButtonBadges")), nullptr);
    kit.signIn(QStringLiteral("zeynep.k"),
               {{"first_name", "Zeynep"}, {"last_name", "Kaya"}, {"is_admin", true}});
    kit.settle();
    QQuickItem* avatar = kit.findAnywhere(QStringLiteral("accountAvatar"));
    ASSERT_NE(avatar, nullptr);
    EXPECT_TRUE(avatar->isVisible());
    // The first letters of the first and last name, not of the user name.
    EXPECT_EQ(avatar->property("initials").toString(), QStringLiteral("ZK"));
    EXPECT_GT(avatar->width(), 0);
    EXPECT_TRUE(visible("accountButtonBadges"));
    signOut();
    // Here either a hidden or a removed item will do.
    EXPECT_FALSE(visible("accountAvatar"));
    EXPECT_FALSE(visible("accountButtonBadges"));
}

TEST_F(ShellQml, PortalSectionsWaitForTheFlagOrAnAdmin) {
    QMetaObject::invokeMethod(shell, "select", Q_ARG(QVariant, 1));
    kit.settle();
    EXPECT_TRUE(placeholderText(1).startsWith(QStringLiteral("OİS'e bağlandığında")));
    // The flag alone is enough, with nobody signed in.
    setFlag(true);
    EXPECT_TRUE(shell->property("oisVisible").toBool());
    // Switched off again so that the admin is the only reason left for the sections to unlock.
    setFlag(false);
    EXPECT_FALSE(shell->property("oisVisible").toBool());
    kit.signIn(QStringLiteral("ayse"), {{"first_name", "Ayşe"}, {"last_name", "Yılmaz"}, {"is_admin", true}});
    ASSERT_TRUE(kit.waitFor([&] { return shell->property("oisVisible").toBool(); }));
    kit.settle();
    // Unlocked, the timetable replaces the placeholder at once.
    EXPECT_EQ(kit.findAnywhere(QStringLiteral("placeholder1")), nullptr);
    EXPECT_NE(kit.findAnywhere(QStringLiteral("timetableScreen")), nullptr);
}

TEST_F(ShellQml, UnreadBadgeWithoutCap) {
    // Delegates are rebuilt when the count changes: look at the live ones.
    auto shownBadges = [&] {
        QStringList texts;
        // A std::function because the walk calls itself. It follows the visual tree, so a delegate
        // taken out of the scene is not met, and a second visible badge would add a second text.
        std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
            if (item->objectName() == QStringLiteral("railBadge4") && item->isVisible())
                texts << item->findChild<QObject*>(QStringLiteral("badgeLabel"))->property("text").toString();
            for (QQuickItem* child : item->childItems())
                walk(child);
        };
        walk(shell);
        return texts;
    };
    test::ChatServer server;
    // The message routes must stand before the sign-in and the reload, which ask for them.
    server.installMessages(kit.backend());
    const QString me = kit.signIn(QStringLiteral("ali"));
    chat().startReload();
    // Ready alone is not enough: the feed must also have joined a topic, or the inserts below
    // would reach nobody.
    ASSERT_TRUE(kit.waitFor(
        [&] { return chat().state() == ChatState::Ready && !kit.backend().joinedTopics().isEmpty(); }));
    EXPECT_TRUE(shownBadges().isEmpty());
    // Direct messages from another user arrive through the feed.
    for (int i = 0; i < 130; ++i)
        ASSERT_GT(kit.backend().pushInsert("public", "messages", server.add("bora", me, QJsonValue())), 0);
    // Each insert asks for its sender's profile: a busy machine takes a while.
    ASSERT_TRUE(kit.waitFor([&] { return chat().totalUnread() == 130; }, 60000));
    kit.settle();
    EXPECT_EQ(shell->property("unread").toInt(), 130);
    // 130 is past 99, so a label that stops at two digits would fail. The list of one also rules
    // out a leftover badge.
    EXPECT_EQ(shownBadges(), QStringList{QStringLiteral("130")});
    // Opening the conversation reads all its messages: the count goes from 130 to 0 and the badge
    // disappears instead of showing a zero.
    test::runTask(chat().select(QStringLiteral("dm:bora")));
    kit.settle();
    EXPECT_EQ(chat().totalUnread(), 0);
    EXPECT_TRUE(shownBadges().isEmpty());
}

TEST_F(ShellQml, PanelAndBackdropFollowTheSection) {
    // With the setting off the section alone decides, so home and courses must differ in all three
    // values below, the same ones as in the table of ShellBackdrop.
    kit.objects().settings->setBackdropEverywhere(false);
    kit.settle();
    auto* panel = kit.findAnywhere(QStringLiteral("panel"));
    auto* backdrop = kit.findAnywhere(QStringLiteral("backdrop"));
    EXPECT_DOUBLE_EQ(panel->property("fill").toDouble(), 0.6);
    EXPECT_TRUE(backdrop->property("playing").toBool());
    EXPECT_EQ(backdrop->property("fps").toInt(), 60);
    QMetaObject::invokeMethod(shell, "select", Q_ARG(QVariant, 2));
    kit.settle();
    EXPECT_DOUBLE_EQ(panel->property("fill").toDouble(), 0.93);
    EXPECT_FALSE(backdrop->property("playing").toBool());
    EXPECT_EQ(backdrop->property("fps").toInt(), 30);
}

// A short window: the rail scrolls under a person's mouse wheel, and no
// entry lies under its footer (account button and core chip), extended or not.
TEST_F(ShellQml, ShortWindowKeepsEveryRailEntryReachable) {
    // Scene coordinates, so that items with different parents can be compared.
    const auto box = [](QQuickItem* i) { return i->mapRectToScene(QRectF(0, 0, i->width(), i->height())); };
    // Both widths are above 720 and so show the rail, with its extended form at 1280 and the slim
    // one at 800, each at two heights.
    for (const QSize size : {QSize(1280, 620), QSize(1280, 420), QSize(800, 560), QSize(800, 360)}) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        kit.resize(size);
        QQuickItem* account = kit.findAnywhere(QStringLiteral("railAccount"));
        QQuickItem* chip = kit.findAnywhere(QStringLiteral("coreChip"));
        ASSERT_TRUE(account && chip);
        // Climbs from the account entry to the nearest scrolling ancestor, so the footer has to
        // scroll along with the entries. The class is asked by name because its C++ type is not
        // part of Qt's public interface.
        QQuickItem* flick = account;
        while (flick && !flick->inherits("QQuickFlickable"))
            flick = flick->parentItem();
        ASSERT_NE(flick, nullptr);
        const auto whole = [&](QQuickItem* item) {
            // The visible area is where the window and the scrolling area overlap, so the item
            // must lie within the tighter of the two edges at the top and at the bottom.
            return box(item).top() >= std::max(0.0, box(flick).top()) &&
                   box(item).bottom() <= std::min<double>(size.height(), box(flick).bottom());
        };
        // The wheel turned over the rail, a notch at a time, towards the item
        // until it shows whole; false when it never does.
        const auto wheelTo = [&](QQuickItem* item) {
            for (int notch = 0; notch < 40 && !whole(item); ++notch)
                kit.wheel(flick, box(item).center().y() > box(flick).center().y() ? 1 : -1);
            return whole(item);
        };
        // The last entries first and then home, so the wheel has to work downwards and back up
        // again.
        for (int section : {6, 5, 0}) {
            QQuickItem* entry = kit.findAnywhere(QStringLiteral("railEntry") + QString::number(section));
            ASSERT_NE(entry, nullptr);
            EXPECT_TRUE(wheelTo(entry)) << section;
            EXPECT_FALSE(box(entry).intersects(box(account))) << section;
            EXPECT_FALSE(box(entry).intersects(box(chip))) << section;
            // Lying in view is not enough: the click must reach the entry and select its section.
            ASSERT_TRUE(kit.click(entry));
            EXPECT_EQ(shell->property("current").toInt(), section);
        }
        // Turned to its end, the footer is on screen below the last entry.
        EXPECT_TRUE(wheelTo(chip));
        EXPECT_LE(chip->mapToScene(QPointF(0, chip->height())).y(), size.height());
    }
}

// Motion off: the outgoing section leaves at once and the new one stands
// fully drawn; with motion on both are in the panel for a moment.
TEST_F(ShellQml, MotionOffSwitchesSectionsWithoutTransition) {
    const auto pagesOnScreen = [&] {
        // findChildren follows object ownership, which can still hold a page already taken out of
        // the scene; the test for a parent item drops those. The opacity goes into the text, so
        // one comparison covers which pages are there and how far they are drawn.
        QStringList pages;
        for (QQuickItem* o : shell->findChildren<QQuickItem*>())
            if ((o->objectName() == QLatin1String("sectionPage") ||
                 o->objectName() == QLatin1String("leavingPage")) &&
                o->parentItem())
                pages << o->objectName() + QLatin1Char('@') + QString::number(o->opacity(), 'f', 2);
        return pages;
    };
    QMetaObject::invokeMethod(shell, "select", Q_ARG(QVariant, 5));
    // A longer wait could let a transition run to its end unseen and pass all the same.
    kit.settle(20);
    EXPECT_EQ(pagesOnScreen(), QStringList{QStringLiteral("sectionPage@1.00")});

    kit.setMotion(true);
    // The pages of every frame while the switch runs: a busy machine may
    // outlast the whole transition between two reads of them.
    QList<QStringList> frames;
    // afterAnimating is raised on the GUI thread once per frame, so the recorder may read items
    // there. The connection is kept in order to stop recording before the frames are judged.
    const QMetaObject::Connection recorder =
        QObject::connect(&kit.window(), &QQuickWindow::afterAnimating, [&] { frames << pagesOnScreen(); });
    QMetaObject::invokeMethod(shell, "select", Q_ARG(QVariant, 2));
    EXPECT_TRUE(
        kit.waitFor([&] { return pagesOnScreen() == QStringList{QStringLiteral("sectionPage@1.00")}; }));
    QObject::disconnect(recorder);
    EXPECT_TRUE(std::any_of(frames.cbegin(), frames.cend(), [](const QStringList& f) {
        // Two pages in one frame are the leaving one and the new one.
        return f.size() == 2;
    })) << "no frame with both sections";
    kit.setMotion(false);
}

// Pictures of the shell for a person to look at, in the build tree.
TEST_F(ShellQml, PicturesWideAndNarrowInALightAndADarkPalette) {
    kit.pictures(QStringLiteral("shell"), [&] {
        // The navigation of the size and the home section, fully drawn.
        const bool wide = kit.window().width() >= 720;
        EXPECT_TRUE(kit.onScreen(kit.findAnywhere(wide ? QStringLiteral("rail") : QStringLiteral("bar"))));
        QQuickItem* page = kit.findAnywhere(QStringLiteral("sectionPage"));
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(kit.onScreen(page));
        EXPECT_DOUBLE_EQ(page->opacity(), 1.0);
        // A page still leaving would mean that the picture caught a switch midway.
        EXPECT_EQ(kit.findAnywhere(QStringLiteral("leavingPage")), nullptr);
        EXPECT_TRUE(kit.onScreen(kit.findAnywhere(QStringLiteral("greetingCard"))));
    });
}

} // namespace
} // namespace zv
