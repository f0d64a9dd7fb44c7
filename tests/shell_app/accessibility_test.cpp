// The whole application as a screen reader and the keyboard meet it.
#include "support/screen/screen_kit.h"

#include "account/session_controller.h"

#include <QQuickItem>
#include <QWindow>

#include <gtest/gtest.h>

namespace zv {
namespace {

using test::ScreenKit;

QObject* navigator(ScreenKit& kit) {
    return kit.singleton(QStringLiteral("Zelvora.Ui"), QStringLiteral("Navigator"));
}

void popAll(ScreenKit& kit) {
    for (int i = 0; i < 4 && kit.topPage() != nullptr; ++i) {
        QMetaObject::invokeMethod(navigator(kit), "pop");
        kit.waitFor([&] { return kit.topPage() == nullptr; }, 2000);
    }
}

// The home page, every section, every tool's page and the settings page,
// reached through the navigation as a person clicks it.
void walkEveryScreen(ScreenKit& kit, const QString& who) {
    QQuickItem* shell = kit.findAnywhere(QStringLiteral("navShell"));
    ASSERT_NE(shell, nullptr);
    kit.settle(900);
    kit.expectAccessible(who + QStringLiteral(" home"));
    for (int section = 1; section < 7; ++section) {
        ASSERT_TRUE(kit.click(kit.findAnywhere(QStringLiteral("railEntry") + QString::number(section))));
        ASSERT_TRUE(kit.waitFor([&] { return shell->property("current").toInt() == section; }, 2000));
        kit.settle(900);
        kit.expectAccessible(who + QStringLiteral(" section ") + QString::number(section));
    }
    ASSERT_TRUE(kit.click(kit.findAnywhere(QStringLiteral("railEntry5"))));
    for (int tool = 0; tool < 8; ++tool) {
        kit.settle(900);
        ASSERT_TRUE(kit.click(QStringLiteral("tool") + QString::number(tool)));
        if (!kit.waitFor([&] { return kit.topPage() != nullptr; }, 2000))
            continue; // a portal tool while the portal is hidden
        kit.settle(900);
        kit.expectAccessible(who + QStringLiteral(" tool ") + QString::number(tool) + QLatin1Char(' ') +
                             kit.topPage()->objectName());
        popAll(kit);
    }
}

TEST(Accessibility, EveryScreenSignedOutNamesItsControls) {
    ScreenKit kit;
    ASSERT_NE(kit.loadApplication(), nullptr);
    walkEveryScreen(kit, QStringLiteral("signed out"));
    ASSERT_TRUE(kit.click(kit.findAnywhere(QStringLiteral("railAccount"))));
    ASSERT_TRUE(kit.waitFor([&] { return kit.topPage() != nullptr; }, 2000));
    kit.settle(900);
    kit.expectAccessible(QStringLiteral("sign-in screen"));
    // A dialog lives on the window's overlay, outside the page.
    ASSERT_TRUE(kit.click(QStringLiteral("forgotPassword")));
    ASSERT_TRUE(
        kit.waitFor([&] { return kit.onScreen(kit.findAnywhere(QStringLiteral("resetContact"))); }, 2000));
    kit.settle(400);
    kit.expectAccessible(QStringLiteral("password reset dialog"));
}

// The narrow layout: the bottom bar, the top bar's buttons and the settings page.
TEST(Accessibility, NarrowLayoutNamesItsControls) {
    ScreenKit kit(ScreenKit::Options{QSize(600, 800)});
    ASSERT_NE(kit.loadApplication(), nullptr);
    QQuickItem* shell = kit.findAnywhere(QStringLiteral("navShell"));
    ASSERT_NE(shell, nullptr);
    ASSERT_FALSE(shell->property("wide").toBool());
    for (int index = 0; index < 6; ++index) {
        ASSERT_TRUE(kit.click(kit.findAnywhere(QStringLiteral("barEntry") + QString::number(index))));
        ASSERT_TRUE(kit.waitFor([&] { return shell->property("shown").toInt() == index; }, 2000));
        kit.settle(900);
        kit.expectAccessible(QStringLiteral("narrow section ") + QString::number(index));
    }
    ASSERT_TRUE(kit.click(QStringLiteral("settingsButton")));
    ASSERT_TRUE(shell->property("settingsPageOpen").toBool());
    kit.settle(900);
    kit.expectAccessible(QStringLiteral("narrow settings page"));
}

// The control of that objectName as the accessibility tree has it, scrolled into view.
test::AccessibleControl control(ScreenKit& kit, const QString& name) {
    kit.reveal(kit.findAnywhere(name), 200);
    for (const test::AccessibleControl& c : kit.accessibleControls())
        if (c.item && c.item->objectName() == name)
            return c;
    ADD_FAILURE() << "not in the accessibility tree: " << name.toStdString();
    return {};
}

// What is chosen is announced: the current navigation entry, the chosen
// segment and theme, switches and filter chips, and each follows a change.
TEST(Accessibility, SelectedAndCheckedStatesReachTheTree) {
    ScreenKit kit;
    ASSERT_NE(kit.loadApplication(), nullptr);
    kit.settle(300);
    EXPECT_TRUE(control(kit, QStringLiteral("railEntry0")).state.selected);
    EXPECT_TRUE(control(kit, QStringLiteral("railEntry6")).state.selectable);
    EXPECT_FALSE(control(kit, QStringLiteral("railEntry6")).state.selected);
    EXPECT_EQ(control(kit, QStringLiteral("railEntry4")).name, QStringLiteral("Mesajlar"));

    ASSERT_TRUE(kit.click(kit.findAnywhere(QStringLiteral("railEntry6"))));
    kit.settle(900);
    EXPECT_TRUE(control(kit, QStringLiteral("railEntry6")).state.selected);
    EXPECT_FALSE(control(kit, QStringLiteral("railEntry0")).state.selected);

    // Text size: "Normal" is chosen.
    const test::AccessibleControl normal = control(kit, QStringLiteral("segment1"));
    EXPECT_EQ(normal.name, QStringLiteral("Normal"));
    EXPECT_TRUE(normal.state.selected);
    EXPECT_FALSE(control(kit, QStringLiteral("segment0")).state.selected);

    test::AccessibleControl animations = control(kit, QStringLiteral("animationsSwitch"));
    EXPECT_EQ(animations.name, QStringLiteral("Animasyonlar"));
    EXPECT_TRUE(animations.state.checkable);
    const bool on = animations.state.checked;
    ASSERT_TRUE(kit.click(animations.item));
    kit.settle(100);
    EXPECT_EQ(control(kit, QStringLiteral("animationsSwitch")).state.checked, !on);

    // Exactly one theme tile is announced as chosen.
    kit.reveal(kit.findAnywhere(QStringLiteral("themePicker")));
    QStringList themes;
    int chosenThemes = 0;
    for (const test::AccessibleControl& c : kit.accessibleControls()) {
        if (!c.name.endsWith(QStringLiteral(" teması")))
            continue;
        themes << c.name;
        EXPECT_TRUE(c.state.selectable) << c.name.toStdString();
        chosenThemes += c.state.selected ? 1 : 0;
    }
    EXPECT_EQ(chosenThemes, 1) << themes.join(QLatin1Char(',')).toStdString();

    // A filter chip of the scholarships.
    ASSERT_TRUE(kit.click(kit.findAnywhere(QStringLiteral("railEntry5"))));
    kit.settle(900);
    ASSERT_TRUE(kit.click(QStringLiteral("tool1")));
    ASSERT_TRUE(kit.waitFor([&] { return kit.topPage() != nullptr; }, 2000));
    kit.settle(900);
    test::AccessibleControl chip = control(kit, QStringLiteral("filterOpen"));
    EXPECT_EQ(chip.name, QStringLiteral("Sadece başvurusu açık olanlar"));
    EXPECT_FALSE(chip.state.checked);
    ASSERT_TRUE(kit.click(chip.item));
    EXPECT_TRUE(control(kit, QStringLiteral("filterOpen")).state.checked);
}

TEST(Accessibility, EveryScreenSignedInNamesItsControls) {
    ScreenKit kit;
    kit.signIn(QStringLiteral("yonetici"), {{QStringLiteral("is_admin"), true}});
    ASSERT_NE(kit.loadApplication(), nullptr);
    walkEveryScreen(kit, QStringLiteral("admin"));
    ASSERT_TRUE(kit.click(kit.findAnywhere(QStringLiteral("railEntry6"))));
    kit.settle(900);
    ASSERT_TRUE(kit.click(QStringLiteral("changePasswordRow")));
    ASSERT_TRUE(
        kit.waitFor([&] { return kit.onScreen(kit.findAnywhere(QStringLiteral("newPassword"))); }, 2000));
    kit.settle(400);
    kit.expectAccessible(QStringLiteral("password change dialog"));
}

// The name a test knows the focused control by: its own objectName or its
// nearest named ancestor's (a card's tap area is its card).
QString focusedName(ScreenKit& kit) {
    for (QQuickItem* item = kit.focusedItem(); item; item = item->parentItem())
        if (!item->objectName().isEmpty() && item->objectName() != QLatin1String("cardTapArea"))
            return item->objectName();
    return QStringLiteral("-");
}

// Whether the focused control shows its focus where a person sees it: our
// focus ring, the style's focus highlight (a lit ripple) or a text caret.
bool showsFocus(ScreenKit& kit) {
    QQuickItem* focused = kit.focusedItem();
    if (focused == nullptr || !kit.onScreen(focused))
        return false;
    if (focused->inherits("QQuickTextInput") || focused->inherits("QQuickTextEdit"))
        return true;
    QList<QQuickItem*> own{focused};
    while (!own.isEmpty()) {
        QQuickItem* item = own.takeFirst();
        if (item->inherits("QQuickMaterialRipple") && item->property("active").toBool() && kit.onScreen(item))
            return true;
        own += item->childItems();
    }
    QList<QQuickItem*> queue{kit.window().contentItem()};
    while (!queue.isEmpty()) {
        QQuickItem* item = queue.takeFirst();
        if (item->objectName() == QLatin1String("focusRing") &&
            item->property("control").value<QQuickItem*>() == focused)
            return kit.onScreen(item);
        queue += item->childItems();
    }
    return false;
}

// Presses Tab until the named control has the focus; the names passed on the way.
QStringList tabTo(ScreenKit& kit, const QString& name, int most = 40) {
    QStringList passed;
    for (int i = 0; i < most; ++i) {
        kit.key(Qt::Key_Tab);
        passed << focusedName(kit);
        if (passed.last() == name)
            break;
    }
    return passed;
}

// The first place of each name in the order, or -1.
QList<int> placesOf(const QStringList& order, const QStringList& names) {
    QList<int> places;
    for (const QString& n : names)
        places << order.indexOf(n);
    return places;
}

// The controls whose focus rings a person sees now, by name.
std::string visibleRings(ScreenKit& kit) {
    QStringList out;
    QList<QQuickItem*> queue{kit.window().contentItem()};
    while (!queue.isEmpty()) {
        QQuickItem* item = queue.takeFirst();
        if (item->objectName() == QLatin1String("focusRing") && kit.onScreen(item)) {
            QQuickItem* owner = item->property("control").value<QQuickItem*>();
            for (; owner && owner->objectName().isEmpty(); owner = owner->parentItem()) {
            }
            out << (owner ? owner->objectName() : QStringLiteral("?"));
        }
        queue += item->childItems();
    }
    return out.join(QLatin1Char(' ')).toStdString();
}

// Another window takes the keyboard, then this one gets it back.
void reactivate(ScreenKit& kit) {
    QWindow other;
    other.resize(120, 120);
    other.show();
    other.requestActivate();
    ASSERT_TRUE(kit.waitFor([&] { return other.isActive(); }, 2000));
    kit.activate();
    ASSERT_TRUE(kit.window().isActive());
    kit.settle(100);
}

// A click gives a control the focus but no ring, and neither does the window
// coming back to the front; Tab to the same control shows it.
TEST(Keyboard, FocusRingShowsForTheKeyboardOnly) {
    ScreenKit kit;
    kit.setMotion(false);
    kit.signIn(QStringLiteral("ali"));
    ASSERT_NE(kit.loadApplication(), nullptr);
    kit.activate();
    // A navigation entry, a settings row, a filled button (the bug form's
    // "Gönder" with empty fields, which stays) and an icon button.
    ASSERT_TRUE(kit.click(kit.findAnywhere(QStringLiteral("railEntry6"))));
    kit.settle(300);
    EXPECT_EQ(visibleRings(kit), "") << "after clicking the settings entry";
    kit.reveal(kit.findAnywhere(QStringLiteral("bugReportRow")));
    ASSERT_TRUE(kit.click(QStringLiteral("bugReportRow")));
    ASSERT_TRUE(kit.waitFor([&] { return kit.topPage() != nullptr; }, 3000));
    ASSERT_EQ(kit.topPage()->objectName(), QStringLiteral("bugReportScreen"));
    kit.settle(300);
    for (const QString& name : {QStringLiteral("bugSend"), QStringLiteral("pageBack")}) {
        QQuickItem* control = ScreenKit::findVisibleIn(kit.topPage(), name);
        ASSERT_NE(control, nullptr) << name.toStdString();
        kit.reveal(control);
        ASSERT_TRUE(kit.click(control));
        kit.settle(200);
        if (name == QLatin1String("pageBack")) {
            ASSERT_TRUE(kit.waitFor([&] { return kit.topPage() == nullptr; }, 3000));
            kit.settle(200);
        } else {
            EXPECT_TRUE(control->hasActiveFocus()) << name.toStdString();
        }
        EXPECT_EQ(visibleRings(kit), "") << "after clicking " << name.toStdString();
        reactivate(kit);
        EXPECT_EQ(visibleRings(kit), "")
            << "after clicking " << name.toStdString() << " and re-activating the window";
    }

    // From the keyboard: the ring on the focused control, and only there.
    ASSERT_TRUE(kit.click(QStringLiteral("bugReportRow")));
    ASSERT_TRUE(kit.waitFor([&] { return kit.topPage() != nullptr; }, 3000));
    kit.settle(300);
    const QStringList passed = tabTo(kit, QStringLiteral("bugSend"));
    ASSERT_EQ(passed.last(), QStringLiteral("bugSend")) << passed.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(visibleRings(kit), "bugSend");
    kit.key(Qt::Key_Backtab, Qt::ShiftModifier);
    kit.key(Qt::Key_Tab);
    EXPECT_EQ(visibleRings(kit), "bugSend");
}

TEST(Keyboard, TabWalksTheHomePageInReadingOrderWithAVisibleFocus) {
    ScreenKit kit;
    kit.setMotion(false);
    ASSERT_NE(kit.loadApplication(), nullptr);
    kit.activate();
    kit.settle(300);

    QStringList order;
    bool everyStepShown = true;
    for (int i = 0; i < 14; ++i) {
        kit.key(Qt::Key_Tab);
        order << focusedName(kit);
        if (!showsFocus(kit)) {
            everyStepShown = false;
            ADD_FAILURE() << "no visible focus on " << order.last().toStdString();
        }
    }
    const QStringList expected{
        QStringLiteral("railEntry0"),   QStringLiteral("railEntry1"),   QStringLiteral("railEntry2"),
        QStringLiteral("railEntry3"),   QStringLiteral("railEntry4"),   QStringLiteral("railEntry5"),
        QStringLiteral("railEntry6"),   QStringLiteral("railAccount"),  QStringLiteral("summaryCard0"),
        QStringLiteral("summaryCard1"), QStringLiteral("summaryCard2"), QStringLiteral("summaryCard3"),
        QStringLiteral("signInPrompt")};
    EXPECT_EQ(order.mid(0, expected.size()), expected) << order.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(everyStepShown);
    // Shift+Tab walks back.
    kit.key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(focusedName(kit), QStringLiteral("signInPrompt"));
}

TEST(Keyboard, EnterAndSpaceOnAFocusedCardOrEntryOpenIt) {
    ScreenKit kit;
    kit.setMotion(false);
    ASSERT_NE(kit.loadApplication(), nullptr);
    kit.activate();
    QQuickItem* shell = kit.findAnywhere(QStringLiteral("navShell"));
    ASSERT_NE(shell, nullptr);

    // The messages card selects the messages section.
    ASSERT_EQ(tabTo(kit, QStringLiteral("summaryCard3")).last(), QStringLiteral("summaryCard3"));
    kit.key(Qt::Key_Return);
    EXPECT_TRUE(kit.waitFor([&] { return shell->property("current").toInt() == 4; }, 2000));

    // Space on the tools entry, then Enter on a tile opens its page.
    kit.key(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(tabTo(kit, QStringLiteral("railEntry5")).last(), QStringLiteral("railEntry5"));
    kit.key(Qt::Key_Space);
    ASSERT_TRUE(kit.waitFor([&] { return shell->property("current").toInt() == 5; }, 2000));
    ASSERT_EQ(tabTo(kit, QStringLiteral("tool0")).last(), QStringLiteral("tool0"));
    kit.key(Qt::Key_Enter);
    ASSERT_TRUE(kit.waitFor([&] { return kit.topPage() != nullptr; }, 2000));
    EXPECT_EQ(kit.topPage()->objectName(), QStringLiteral("gpaScreen"));
}

// The sign-in form, opened from the keyboard and filled and sent from it:
// Tab goes through its controls in reading order and never behind the page.
TEST(Keyboard, SignInScreenByKeyboardAlone) {
    ScreenKit kit;
    kit.setMotion(false);
    const QString id = kit.backend().addUser(QStringLiteral("ali@zelvora.app"), QStringLiteral("gizli123"));
    kit.serveProfile(id, QStringLiteral("ali"));
    ASSERT_NE(kit.loadApplication(), nullptr);
    kit.activate();
    ASSERT_EQ(tabTo(kit, QStringLiteral("railAccount")).last(), QStringLiteral("railAccount"));
    kit.key(Qt::Key_Return);
    ASSERT_TRUE(kit.waitFor([&] { return kit.topPage() != nullptr; }, 2000));
    ASSERT_EQ(kit.topPage()->objectName(), QStringLiteral("signInScreen"));
    kit.settle(300);

    QStringList order;
    for (int i = 0; i < 12; ++i) {
        kit.key(Qt::Key_Tab);
        order << focusedName(kit);
        EXPECT_TRUE(showsFocus(kit)) << "no visible focus on " << order.last().toStdString();
    }
    const QStringList names{QStringLiteral("signInBack"),         QStringLiteral("modeSegment0"),
                            QStringLiteral("modeSegment1"),       QStringLiteral("usernameFieldInput"),
                            QStringLiteral("passwordFieldInput"), QStringLiteral("passwordEye"),
                            QStringLiteral("rememberMe"),         QStringLiteral("forgotPassword"),
                            QStringLiteral("signInSubmit")};
    const QList<int> places = placesOf(order, names);
    for (int i = 0; i < places.size(); ++i) {
        EXPECT_GE(places[i], 0) << names[i].toStdString()
                                << " never took the focus: " << order.join(QLatin1Char(' ')).toStdString();
        if (i > 0)
            EXPECT_LT(places[i - 1], places[i]) << order.join(QLatin1Char(' ')).toStdString();
    }
    for (const QString& name : order)
        EXPECT_FALSE(name.startsWith(QLatin1String("rail")))
            << "focus went behind the page: " << order.join(QLatin1Char(' ')).toStdString();

    // Fill the form and send it without the mouse.
    ASSERT_EQ(tabTo(kit, QStringLiteral("usernameFieldInput")).last(), QStringLiteral("usernameFieldInput"));
    kit.type(QStringLiteral("ali"));
    kit.key(Qt::Key_Tab);
    kit.type(QStringLiteral("gizli123"));
    ASSERT_EQ(tabTo(kit, QStringLiteral("signInSubmit")).last(), QStringLiteral("signInSubmit"));
    kit.key(Qt::Key_Space);
    EXPECT_TRUE(kit.waitFor([&] { return kit.objects().session->isSignedIn(); }, 5000));
}

} // namespace
} // namespace zv
