// The whole application as a screen reader and the keyboard meet it.
#include "support/screen/screen_kit.h"

#include "account/session_controller.h"
#include "core/ui/snack_bar.h"

#include <QAccessible>
#include <QQuickItem>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>

namespace zv {
namespace {

using test::ScreenKit;

QObject* navigator(ScreenKit& kit) {
    return kit.singleton(QStringLiteral("Zelvora.Ui"), QStringLiteral("Navigator"));
}

void popAll(ScreenKit& kit) {
    for (int i = 0; i < 4 && kit.topPage() != nullptr; ++i) {
        QMetaObject::invokeMethod(navigator(kit), "pop");
        kit.waitFor([&] { return kit.topPage() == nullptr; });
    }
}

// The scrolling view that holds most of what the window shows, or null.
QQuickItem* mainFlickable(ScreenKit& kit) {
    QQuickItem* best = nullptr;
    QList<QQuickItem*> queue{kit.window().contentItem()};
    while (!queue.isEmpty()) {
        QQuickItem* item = queue.takeFirst();
        if (!item->isVisible())
            continue;
        queue += item->childItems();
        if (item->inherits("QQuickFlickable") && kit.onScreen(item) &&
            item->property("contentHeight").toDouble() > item->height() + 1 &&
            (best == nullptr || item->width() * item->height() > best->width() * best->height()))
            best = item;
    }
    return best;
}

// A screen as a screen reader meets it, from its top to its end: every
// control named and the words a person sees in the tree, at every scroll
// position of its page.
void expectUsable(ScreenKit& kit, const QString& screen) {
    QQuickItem* view = mainFlickable(kit);
    const double end = view ? view->property("contentHeight").toDouble() - view->height() : 0;
    for (double y = 0;; y += view->height() * 0.8) {
        if (view) {
            view->setProperty("contentY", std::min(y, end));
            kit.settle(150);
        }
        const QString where =
            y > 0 ? screen + QStringLiteral(" scrolled to ") + QString::number(int(y)) : screen;
        kit.expectAccessible(where);
        kit.expectReadable(where);
        if (view == nullptr || y >= end)
            break;
    }
    if (view) {
        view->setProperty("contentY", 0);
        kit.settle(50);
    }
}

// The home page, every section, every tool's page and the settings page,
// reached through the navigation as a person clicks it.
void walkEveryScreen(ScreenKit& kit, const QString& who) {
    QQuickItem* shell = kit.findAnywhere(QStringLiteral("navShell"));
    ASSERT_NE(shell, nullptr);
    kit.settle(900);
    expectUsable(kit, who + QStringLiteral(" home"));
    for (int section = 1; section < 7; ++section) {
        ASSERT_TRUE(kit.click(kit.findAnywhere(QStringLiteral("railEntry") + QString::number(section))));
        ASSERT_TRUE(kit.waitFor([&] { return shell->property("current").toInt() == section; }));
        kit.settle(900);
        expectUsable(kit, who + QStringLiteral(" section ") + QString::number(section));
    }
    ASSERT_TRUE(kit.click(kit.findAnywhere(QStringLiteral("railEntry5"))));
    QObject* snack = kit.singleton(QStringLiteral("Zelvora.Ui"), QStringLiteral("SnackBar"));
    ASSERT_NE(snack, nullptr);
    for (int tool = 0; tool < 8; ++tool) {
        kit.settle(900);
        const int serial = snack->property("serial").toInt();
        ASSERT_TRUE(kit.click(QStringLiteral("tool") + QString::number(tool)));
        // A tool opens its page; a portal tool, while the portal is hidden,
        // says it is coming soon instead.
        ASSERT_TRUE(kit.waitFor([&] {
            return kit.topPage() != nullptr ||
                   (snack->property("serial").toInt() != serial &&
                    snack->property("text").toString().endsWith(QStringLiteral(" yakında geliyor.")));
        }));
        if (kit.topPage() == nullptr)
            continue;
        kit.settle(900);
        expectUsable(kit, who + QStringLiteral(" tool ") + QString::number(tool) + QLatin1Char(' ') +
                              kit.topPage()->objectName());
        popAll(kit);
    }
}

TEST(Accessibility, EveryScreenSignedOutNamesItsControls) {
    ScreenKit kit;
    ASSERT_NE(kit.loadApplication(), nullptr);
    walkEveryScreen(kit, QStringLiteral("signed out"));
    ASSERT_TRUE(kit.click(kit.findAnywhere(QStringLiteral("railAccount"))));
    ASSERT_TRUE(kit.waitFor([&] { return kit.topPage() != nullptr; }));
    kit.settle(900);
    expectUsable(kit, QStringLiteral("sign-in screen"));
    // A dialog lives on the window's overlay, outside the page.
    ASSERT_TRUE(kit.click(QStringLiteral("forgotPassword")));
    ASSERT_TRUE(kit.waitFor([&] { return kit.onScreen(kit.findAnywhere(QStringLiteral("resetContact"))); }));
    kit.settle(400);
    expectUsable(kit, QStringLiteral("password reset dialog"));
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
        ASSERT_TRUE(kit.waitFor([&] { return shell->property("shown").toInt() == index; }));
        kit.settle(900);
        expectUsable(kit, QStringLiteral("narrow section ") + QString::number(index));
    }
    ASSERT_TRUE(kit.click(QStringLiteral("settingsButton")));
    ASSERT_TRUE(shell->property("settingsPageOpen").toBool());
    kit.settle(900);
    expectUsable(kit, QStringLiteral("narrow settings page"));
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
    ASSERT_TRUE(kit.waitFor([&] { return kit.topPage() != nullptr; }));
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
    ASSERT_TRUE(kit.waitFor([&] { return kit.onScreen(kit.findAnywhere(QStringLiteral("newPassword"))); }));
    kit.settle(400);
    expectUsable(kit, QStringLiteral("password change dialog"));
}

// What the accessibility layer tells the bus, as (event, role, name).
struct Announced {
    QAccessible::Event type;
    QAccessible::Role role;
    QString name;
    // What a text or value event carries itself.
    QString carried;
};
QList<Announced>* g_announced = nullptr;
QAccessible::UpdateHandler g_bridge = nullptr;
void recordUpdate(QAccessibleEvent* event) {
    if (g_announced) {
        QAccessibleInterface* iface = event->accessibleInterface();
        QString carried;
        switch (event->type()) {
        case QAccessible::TextInserted:
            carried = static_cast<QAccessibleTextInsertEvent*>(event)->textInserted();
            break;
        case QAccessible::TextRemoved:
            carried = static_cast<QAccessibleTextRemoveEvent*>(event)->textRemoved();
            break;
        case QAccessible::TextUpdated: {
            auto* update = static_cast<QAccessibleTextUpdateEvent*>(event);
            carried = update->textRemoved() + QLatin1Char('|') + update->textInserted();
            break;
        }
        case QAccessible::ValueChanged:
            carried = static_cast<QAccessibleValueChangeEvent*>(event)->value().toString();
            break;
        default:
            break;
        }
        if (iface && iface->isValid())
            g_announced->append({event->type(), iface->role(), iface->text(QAccessible::Name), carried});
    }
    if (g_bridge) {
        g_bridge(event);
    } else {
        // No handler before ours: the platform bridge gets it as it would have.
        QAccessible::installUpdateHandler(nullptr);
        QAccessible::updateAccessibility(event);
        QAccessible::installUpdateHandler(&recordUpdate);
    }
}

// Records what the layer announces while it lives.
struct Recording {
    QList<Announced> events;
    Recording() {
        g_announced = &events;
        g_bridge = QAccessible::installUpdateHandler(&recordUpdate);
    }
    ~Recording() {
        QAccessible::installUpdateHandler(g_bridge);
        g_announced = nullptr;
    }
};

// What any client of the accessibility bus reads of a field after `typed`
// went into it: its name, its password role and never the typed text.
void expectSecret(ScreenKit& kit, const QString& name, const QString& label, const QString& typed) {
    SCOPED_TRACE(name.toStdString());
    QQuickItem* field = kit.findAnywhere(name);
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(kit.click(field));
    {
        // Nor does any event of the typing carry it.
        Recording typing;
        kit.type(typed);
        for (const Announced& a : typing.events)
            EXPECT_FALSE(a.carried.contains(typed.left(3)) || a.name.contains(typed.left(3)))
                << "event " << int(a.type) << " carries " << a.carried.toStdString();
    }
    ASSERT_EQ(field->property("text").toString(), typed);
    const test::AccessibleControl c = control(kit, name);
    EXPECT_EQ(c.name, label);
    EXPECT_TRUE(c.field);
    EXPECT_TRUE(c.state.passwordEdit);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(field);
    ASSERT_NE(iface, nullptr);
    const QString mask(typed.size(), QChar(0x2022));
    EXPECT_EQ(iface->text(QAccessible::Value), mask);
    ASSERT_NE(iface->textInterface(), nullptr);
    EXPECT_EQ(iface->textInterface()->text(0, iface->textInterface()->characterCount()), mask);
    for (const QAccessible::Text t : {QAccessible::Name, QAccessible::Description, QAccessible::Help})
        EXPECT_FALSE(iface->text(t).contains(typed)) << int(t);
}

TEST(Accessibility, PasswordFieldsAreNamedAndShowOnlyTheirMask) {
    ScreenKit kit;
    kit.setMotion(false);
    kit.signIn(QStringLiteral("ali"));
    ASSERT_NE(kit.loadApplication(), nullptr);
    kit.activate();
    ASSERT_TRUE(kit.click(kit.findAnywhere(QStringLiteral("railEntry6"))));
    kit.settle(300);
    kit.reveal(kit.findAnywhere(QStringLiteral("changePasswordRow")));
    ASSERT_TRUE(kit.click(QStringLiteral("changePasswordRow")));
    ASSERT_TRUE(kit.waitFor([&] { return kit.onScreen(kit.findAnywhere(QStringLiteral("newPassword"))); }));
    const struct {
        const char* field;
        const char* label;
    } fields[] = {{"currentPassword", "Mevcut şifre"},
                  {"newPassword", "Yeni şifre (en az 8 karakter)"},
                  {"newPasswordRepeat", "Yeni şifre (tekrar)"}};
    for (const auto& f : fields)
        expectSecret(kit, QString::fromLatin1(f.field), QString::fromUtf8(f.label),
                     QStringLiteral("gizli-123"));
}

TEST(Accessibility, TheSignInPasswordIsMaskedUntilItsEyeShowsIt) {
    ScreenKit kit;
    kit.setMotion(false);
    ASSERT_NE(kit.loadApplication(), nullptr);
    kit.activate();
    ASSERT_TRUE(kit.click(kit.findAnywhere(QStringLiteral("railAccount"))));
    ASSERT_TRUE(kit.waitFor([&] { return kit.topPage() != nullptr; }));
    kit.settle(300);
    expectSecret(kit, QStringLiteral("passwordFieldInput"), QStringLiteral("Şifre"),
                 QStringLiteral("gizli123"));
    // The eye over the field is in the tree; once it shows the password,
    // the field reads as what the person chose to see.
    const test::AccessibleControl eye = control(kit, QStringLiteral("passwordEye"));
    EXPECT_EQ(eye.name, QStringLiteral("Şifreyi göster"));
    ASSERT_TRUE(kit.click(eye.item));
    const test::AccessibleControl shown = control(kit, QStringLiteral("passwordFieldInput"));
    EXPECT_EQ(shown.name, QStringLiteral("Şifre"));
    EXPECT_FALSE(shown.state.passwordEdit);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(shown.item)->text(QAccessible::Value),
              QStringLiteral("gizli123"));
}

TEST(Accessibility, ASnackBarIsAnnouncedAsAnAlertWithItsText) {
    ScreenKit kit;
    ASSERT_NE(kit.loadApplication(), nullptr);
    kit.settle(300);
    QList<Announced> announced;
    {
        Recording shown;
        SnackBar::of(&kit.engine())->show(QStringLiteral("Not kaydedildi."));
        kit.settle(400);
        announced = shown.events;
    }
    const bool alerted = std::any_of(announced.begin(), announced.end(), [](const Announced& a) {
        return a.type == QAccessible::ObjectShow && a.role == QAccessible::AlertMessage &&
               a.name == QStringLiteral("Not kaydedildi.");
    });
    EXPECT_TRUE(alerted);
    // While it shows, its words are in the tree.
    const ScreenKit::Readability r = kit.readability();
    EXPECT_FALSE(r.unread.join(QLatin1Char(' ')).contains(QStringLiteral("kaydedildi")));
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
        // The ripple's still layer, with motion off.
        if (item->objectName() == QLatin1String("inkLayer") && item->isVisible() && kit.onScreen(item))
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
    ASSERT_TRUE(kit.waitFor([&] { return other.isActive(); }));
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
    ASSERT_TRUE(kit.waitFor([&] { return kit.topPage() != nullptr; }));
    ASSERT_EQ(kit.topPage()->objectName(), QStringLiteral("bugReportScreen"));
    kit.settle(300);
    for (const QString& name : {QStringLiteral("bugSend"), QStringLiteral("pageBack")}) {
        QQuickItem* control = ScreenKit::findVisibleIn(kit.topPage(), name);
        ASSERT_NE(control, nullptr) << name.toStdString();
        kit.reveal(control);
        ASSERT_TRUE(kit.click(control));
        kit.settle(200);
        if (name == QLatin1String("pageBack")) {
            ASSERT_TRUE(kit.waitFor([&] { return kit.topPage() == nullptr; }));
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
    ASSERT_TRUE(kit.waitFor([&] { return kit.topPage() != nullptr; }));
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
    EXPECT_TRUE(kit.waitFor([&] { return shell->property("current").toInt() == 4; }));

    // Space on the tools entry, then Enter on a tile opens its page.
    kit.key(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(tabTo(kit, QStringLiteral("railEntry5")).last(), QStringLiteral("railEntry5"));
    kit.key(Qt::Key_Space);
    ASSERT_TRUE(kit.waitFor([&] { return shell->property("current").toInt() == 5; }));
    ASSERT_EQ(tabTo(kit, QStringLiteral("tool0")).last(), QStringLiteral("tool0"));
    kit.key(Qt::Key_Enter);
    ASSERT_TRUE(kit.waitFor([&] { return kit.topPage() != nullptr; }));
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
    ASSERT_TRUE(kit.waitFor([&] { return kit.topPage() != nullptr; }));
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
    EXPECT_TRUE(kit.waitFor([&] { return kit.objects().session->isSignedIn(); }));
}

} // namespace
} // namespace zv
