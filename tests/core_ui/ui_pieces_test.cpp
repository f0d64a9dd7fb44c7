#include "core/settings/settings_controller.h"
#include "core/theme/motion.h"
#include "core/theme/theme.h"
#include "core/theme/theme_palette.h"
#include "core/ui/scopes.h"
#include "core/ui/snack_bar.h"
#include "core_ui/qml_harness.h"
#include "platform/prefs/memory_preferences_store.h"
#include "storage/fakes.h"
#include "storage/secure_box.h"
#include "storage/zlv_core_binding.h"
#include "support/run_task.h"
#include "support/wait_until.h"

#include <QElapsedTimer>
#include <QJSEngine>
#include <QQmlProperty>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

Q_IMPORT_QML_PLUGIN(Zelvora_UiPlugin)
Q_IMPORT_QML_PLUGIN(Zelvora_ThemePlugin)

namespace zv {
namespace {

TEST(MotionDuration, ZeroWhenSystemOrSettingTurnsMotionOff) {
    struct Case {
        bool reduced;
        bool animations;
        int expected;
    };
    const Case cases[] = {{false, true, 400}, {false, false, 0}, {true, true, 0}, {true, false, 0}};
    for (const Case& c : cases) {
        Motion motion(nullptr);
        motion.setReducedMotion(c.reduced);
        motion.setAnimationsEnabled(c.animations);
        EXPECT_EQ(motionDuration(&motion, 400), c.expected) << c.reduced << c.animations;
        EXPECT_EQ(motion.disabled(), c.expected == 0);
    }
    EXPECT_EQ(motionDuration(nullptr, 400), 400);
}

// Measured from below only: a busy machine makes a timer late, never early
// beyond the 5 % a coarse timer may take (and a millisecond the elapsed
// time loses to rounding).
TEST(SnackBarHostState, FourSecondsByDefaultAndANewOneReplacesTheCurrent) {
    SnackBar bar(nullptr);
    bar.show(QStringLiteral("Birinci"));
    EXPECT_TRUE(bar.shown());
    QTest::qWait(2500);
    bar.show(QStringLiteral("İkinci"));
    QElapsedTimer second;
    second.start();
    EXPECT_EQ(bar.text(), QStringLiteral("İkinci"));
    // The first message's four seconds end on the way; the second stays its own four.
    ASSERT_TRUE(test::waitUntil([&] { return !bar.shown(); }));
    EXPECT_GE(second.elapsed(), 4000 * 95 / 100 - 1);
}

TEST(SnackBarHostState, CustomDuration) {
    SnackBar bar(nullptr);
    QElapsedTimer shown;
    shown.start();
    bar.show(QStringLiteral("Kısa"), 100);
    ASSERT_TRUE(test::waitUntil([&] { return !bar.shown(); }));
    EXPECT_GE(shown.elapsed(), 100 * 95 / 100 - 1);
}

// One press runs the action once; a message that is replaced or runs out
// takes its action with it; an action may put up a message of its own.
TEST(SnackBarHostState, AnActionRunsOnceAndGoesWithItsMessage) {
    QJSEngine js;
    SnackBar bar(nullptr);
    QJSEngine::setObjectOwnership(&bar, QJSEngine::CppOwnership);
    js.globalObject().setProperty(QStringLiteral("bar"), js.newQObject(&bar));
    QJSValue counter = js.evaluate(QStringLiteral(
        "({ n: 0, count: function () { this.n++ }, undo: function () { bar.show('Geri alındı.') } })"));
    const QJSValue count =
        js.evaluate(QStringLiteral("(function (c) { return function () { c.n++ } })")).call({counter});
    const auto runs = [&] { return counter.property(QStringLiteral("n")).toInt(); };

    bar.showWithAction(QStringLiteral("Silindi."), QStringLiteral("Geri al"), count);
    EXPECT_EQ(bar.actionText(), QStringLiteral("Geri al"));
    bar.triggerAction();
    bar.triggerAction();
    EXPECT_EQ(runs(), 1);
    EXPECT_FALSE(bar.shown());

    bar.showWithAction(QStringLiteral("Silindi."), QStringLiteral("Geri al"), count);
    bar.show(QStringLiteral("Başka bir ileti"));
    EXPECT_TRUE(bar.actionText().isEmpty());
    bar.triggerAction();
    EXPECT_EQ(runs(), 1);

    bar.showWithAction(QStringLiteral("Silindi."), QStringLiteral("Geri al"), count, 100);
    ASSERT_TRUE(test::waitUntil([&] { return !bar.shown(); }));
    bar.triggerAction();
    EXPECT_EQ(runs(), 1);

    bar.showWithAction(QStringLiteral("Silindi."), QStringLiteral("Geri al"),
                       counter.property(QStringLiteral("undo")));
    bar.triggerAction();
    EXPECT_TRUE(bar.shown());
    EXPECT_EQ(bar.text(), QStringLiteral("Geri alındı."));
    EXPECT_TRUE(bar.actionText().isEmpty());

    // Without a callable there is no action to offer.
    bar.showWithAction(QStringLiteral("Silindi."), QStringLiteral("Geri al"), QJSValue(42));
    EXPECT_TRUE(bar.actionText().isEmpty());
}

// Delegates of a repeater hang in the visual tree only.
QQuickItem* inTree(QQuickItem* at, const QString& name) {
    if (at->objectName() == name)
        return at;
    for (QQuickItem* child : at->childItems())
        if (QQuickItem* found = inTree(child, name))
            return found;
    return nullptr;
}

class UiQml : public ::testing::Test {
protected:
    test::QmlHarness harness;
};

TEST_F(UiQml, ScopesAreThePublishedObjectsPerEngine) {
    MemoryPreferencesStore prefs;
    SettingsController settings(prefs, SettingsValues{});
    settings.setObjectName(QStringLiteral("the-settings"));
    setScopeObject(&harness.engine(), scope_names::settings, &settings);
    QQuickItem* item = harness.load(R"(import QtQuick
import Zelvora.Ui
Item { property string name: SettingsScope.objectName; property bool noBox: AppScope.box === null })");
    ASSERT_TRUE(item);
    EXPECT_EQ(item->property("name").toString(), QStringLiteral("the-settings"));
    EXPECT_TRUE(item->property("noBox").toBool());
}

TEST_F(UiQml, ConfirmDialogOutcomes) {
    QQuickItem* item = harness.load(R"(import QtQuick
import Zelvora.Ui
Item {
    id: root
    property var outcome: "pending"
    function ask() {
        outcome = "pending"
        Dialogs.showConfirmDialog(root, "Silinsin mi?", "Kalıcı olarak silinir.", "Sil", true)
            .then(function (r) { outcome = r })
    }
})");
    ASSERT_TRUE(item);
    struct Case {
        const char* how;
        QVariant expected;
    };
    for (const Case& c : {Case{"cancel", false}, Case{"confirm", true}, Case{"escape", false}}) {
        SCOPED_TRACE(c.how);
        QMetaObject::invokeMethod(item, "ask");
        harness.settle(300);
        auto* message = harness.find<QObject>(QStringLiteral("confirmMessage"));
        ASSERT_TRUE(message);
        EXPECT_EQ(message->property("text").toString(), QStringLiteral("Kalıcı olarak silinir."));
        if (std::string(c.how) == "cancel")
            harness.click(harness.find(QStringLiteral("cancelButton")));
        else if (std::string(c.how) == "confirm")
            harness.click(harness.find(QStringLiteral("confirmButton")));
        else
            QTest::keyClick(&harness.window(), Qt::Key_Escape);
        harness.settle(400);
        EXPECT_EQ(item->property("outcome"), c.expected);
    }
}

// A box without a key over a store that holds one encrypted record: locked.
struct LockedBox {
    MemoryPreferencesStore prefs;
    test::FakeSecureStore secure;
    ZlvCore core;
    std::unique_ptr<SecureBox> box;
    LockedBox() {
        prefs.seed(QStringLiteral("gpa.terms.v1"),
                   QStringLiteral("enc1:QUJDREVGR0hJSktMTU5PUFFSU1RVVldYWVo="));
        box = std::make_unique<SecureBox>(prefs, secure, core);
    }
};

// A reset that finds no key (the key store refuses) keeps the record and says why.
TEST_F(UiQml, AFailedResetSaysWhyInTheSnackBar) {
    LockedBox locked;
    locked.secure.failingReads = 1000;
    locked.secure.failWrites = true;
    setScopeObject(&harness.engine(), scope_names::app,
                   new AppScopeHolder(locked.box.get(), &harness.engine()));
    ASSERT_TRUE(harness.load(R"(import QtQuick
import Zelvora.Ui
Item { SecureBoxBanner { objectName: "banner"; width: 600 } })"));
    SnackBar* snack = SnackBar::of(&harness.engine());
    harness.click(harness.find(QStringLiteral("secureBoxResetButton")));
    harness.settle(300);
    harness.click(harness.find(QStringLiteral("confirmButton")));
    for (int i = 0; i < 40 && !snack->shown(); ++i)
        harness.settle(50);
    EXPECT_EQ(snack->text(), QStringLiteral("Sıfırlanamadı: şifreleme anahtarı alınamadı (kasa kilitli)."));
    EXPECT_TRUE(locked.prefs.value(QStringLiteral("gpa.terms.v1")).isValid());
    EXPECT_TRUE(harness.find(QStringLiteral("banner"))->isVisible());
    // The banner keeps saying it after the snack bar has gone.
    harness.settle();
    EXPECT_TRUE(
        harness.find<QObject>(QStringLiteral("secureBoxBannerText"))
            ->property("text")
            .toString()
            .endsWith(QStringLiteral("\nSıfırlanamadı: şifreleme anahtarı alınamadı (kasa kilitli).")));
}

TEST_F(UiQml, BannerTakesNoSpaceWithoutABox) {
    QQuickItem* item = harness.load(R"(import QtQuick
import Zelvora.Ui
Item { SecureBoxBanner { objectName: "banner" } })");
    ASSERT_TRUE(item);
    auto* banner = harness.find(QStringLiteral("banner"));
    ASSERT_TRUE(banner);
    EXPECT_FALSE(banner->isVisible());
    EXPECT_EQ(banner->implicitHeight(), 0);
}

TEST_F(UiQml, ResetDialogKeepsRecordsUnlessConfirmed) {
    LockedBox locked;
    ASSERT_EQ(locked.box->status(), SecureBoxStatus::locked);
    setScopeObject(&harness.engine(), scope_names::app,
                   new AppScopeHolder(locked.box.get(), &harness.engine()));
    QQuickItem* item = harness.load(R"(import QtQuick
import Zelvora.Ui
Item { SecureBoxBanner { objectName: "banner"; width: 600 } })");
    ASSERT_TRUE(item);
    auto* text = harness.find<QObject>(QStringLiteral("secureBoxBannerText"));
    ASSERT_TRUE(text);
    EXPECT_TRUE(
        text->property("text").toString().startsWith(QStringLiteral("Şifreli verilerin şu an açılamıyor")));
    auto* reset = harness.find(QStringLiteral("secureBoxResetButton"));
    ASSERT_TRUE(reset);
    ASSERT_TRUE(reset->isVisible());

    // Dismissed with "Vazgeç", then with Escape: the record stays.
    harness.click(reset);
    harness.settle(300);
    harness.click(harness.find(QStringLiteral("cancelButton")));
    harness.settle(300);
    harness.click(reset);
    harness.settle(300);
    QTest::keyClick(&harness.window(), Qt::Key_Escape);
    harness.settle(300);
    EXPECT_TRUE(locked.prefs.value(QStringLiteral("gpa.terms.v1")).isValid());

    // Confirmed: the unreadable record goes and the banner disappears.
    harness.click(reset);
    harness.settle(300);
    harness.click(harness.find(QStringLiteral("confirmButton")));
    for (int i = 0; i < 40 && locked.prefs.value(QStringLiteral("gpa.terms.v1")).isValid(); ++i)
        harness.settle(50);
    harness.settle(100);
    EXPECT_FALSE(locked.prefs.value(QStringLiteral("gpa.terms.v1")).isValid());
    EXPECT_EQ(locked.box->status(), SecureBoxStatus::ok);
    EXPECT_FALSE(harness.find(QStringLiteral("banner"))->isVisible());
}

// The promise tells whether the reset did its work: a keychain that still
// gives no key removes nothing, and that is no success.
TEST_F(UiQml, ConfirmedResetResolvesWithItsOutcome) {
    LockedBox locked;
    locked.secure.failingReads = 1000;
    locked.secure.failWrites = true;
    setScopeObject(&harness.engine(), scope_names::app,
                   new AppScopeHolder(locked.box.get(), &harness.engine()));
    QQuickItem* item = harness.load(R"(import QtQuick
import Zelvora.Ui
Item {
    id: root
    property var outcome: "pending"
    function run() {
        outcome = "pending"
        Dialogs.confirmSecureBoxReset(root, AppScope.box).then(function (r) { root.outcome = r })
    }
})");
    ASSERT_TRUE(item);
    const auto confirmedOutcome = [&] {
        QMetaObject::invokeMethod(item, "run");
        harness.settle(300);
        QQuickItem* confirm = harness.find(QStringLiteral("confirmButton"));
        EXPECT_TRUE(confirm);
        if (confirm)
            harness.click(confirm);
        for (int i = 0; i < 40 && item->property("outcome") == QVariant(QStringLiteral("pending")); ++i)
            harness.settle(50);
        return item->property("outcome");
    };

    EXPECT_EQ(confirmedOutcome(), QVariant(false));
    EXPECT_EQ(locked.box->status(), SecureBoxStatus::locked);
    EXPECT_TRUE(locked.prefs.value(QStringLiteral("gpa.terms.v1")).isValid());

    locked.secure.failingReads = 0;
    locked.secure.failWrites = false;
    EXPECT_EQ(confirmedOutcome(), QVariant(true));
    EXPECT_EQ(locked.box->status(), SecureBoxStatus::ok);
    EXPECT_FALSE(locked.prefs.value(QStringLiteral("gpa.terms.v1")).isValid());
}

TEST_F(UiQml, BannerFollowsTheWriteFailedFlag) {
    MemoryPreferencesStore prefs;
    test::FakeSecureStore secure;
    ZlvCore core;
    SecureBox box(prefs, secure, core);
    box.setKey(QByteArray(32, 'k'));
    setScopeObject(&harness.engine(), scope_names::app, new AppScopeHolder(&box, &harness.engine()));
    QQuickItem* item = harness.load(R"(import QtQuick
import Zelvora.Ui
Item { SecureBoxBanner { objectName: "banner"; width: 600 } })");
    ASSERT_TRUE(item);
    auto* banner = harness.find(QStringLiteral("banner"));
    EXPECT_FALSE(banner->isVisible());
    box.setWriteFailed(true);
    harness.settle();
    EXPECT_TRUE(banner->isVisible());
    EXPECT_EQ(harness.find<QObject>(QStringLiteral("secureBoxBannerText"))->property("text").toString(),
              QStringLiteral("Son değişikliklerin kaydedilemedi."));
    EXPECT_FALSE(harness.find(QStringLiteral("secureBoxResetButton"))->isVisible());
    box.setWriteFailed(false);
    harness.settle();
    EXPECT_FALSE(banner->isVisible());
}

TEST_F(UiQml, BadgeHiddenAtZeroAndUncappedAbove) {
    QQuickItem* item = harness.load(R"(import QtQuick
import Zelvora.Ui
Item { property alias count: badge.count; Badge { id: badge; objectName: "badge" } })");
    ASSERT_TRUE(item);
    auto* badge = harness.find(QStringLiteral("badge"));
    EXPECT_FALSE(badge->isVisible());
    item->setProperty("count", 130);
    EXPECT_TRUE(badge->isVisible());
    EXPECT_EQ(harness.find<QObject>(QStringLiteral("badgeLabel"))->property("text").toString(),
              QStringLiteral("130"));
}

// The close actions on a dialog reporting its outcome, and on a plain popup.
TEST_F(UiQml, DialogCloseActionsGiveTrueFalseOrNoResult) {
    QQuickItem* item = harness.load(R"(import QtQuick
import QtQuick.Controls
import Zelvora.Ui
Item {
    id: root
    property var outcome: "pending"
    property bool plainOpen: plain.opened
    property var dialog: null
    function ask() {
        outcome = "pending"
        var d = Dialogs.confirmDialogComponent().createObject(root, { title: "Soru", message: "?" })
        d.finished.connect(function (r) { outcome = r === undefined ? "none" : r; d.destroy() })
        d.open()
        dialog = d
    }
    function answer(how) {
        if (how === "true") Dialogs.closeWithTrue(dialog)
        else if (how === "false") Dialogs.closeWithFalse(dialog)
        else Dialogs.closeWithoutResult(dialog)
    }
    Popup { id: plain; objectName: "plain" }
    function closePlain() { plain.open(); Dialogs.closeWithTrue(plain) }
})");
    ASSERT_TRUE(item);
    struct Case {
        const char* how;
        QVariant expected;
    };
    for (const Case& c : {Case{"true", true}, Case{"false", false}, Case{"none", QStringLiteral("none")}}) {
        SCOPED_TRACE(c.how);
        QMetaObject::invokeMethod(item, "ask");
        harness.settle(300);
        EXPECT_EQ(item->property("outcome"), QVariant(QStringLiteral("pending")));
        QMetaObject::invokeMethod(item, "answer", Q_ARG(QVariant, QString::fromLatin1(c.how)));
        harness.settle(400);
        EXPECT_EQ(item->property("outcome"), c.expected);
    }
    QMetaObject::invokeMethod(item, "closePlain");
    harness.settle(400);
    EXPECT_FALSE(item->property("plainOpen").toBool());
}

// A click reports the choice and leaves the selection to its owner: the bound
// index keeps following its property, a refused choice leaves it where it
// was, and the selected segment reports nothing.
TEST_F(UiQml, SegmentedButtonReportsChoicesAndKeepsItsBinding) {
    QQuickItem* item = harness.load(R"(import QtQuick
import Zelvora.Ui
Item {
    id: owner
    property int chosen: 1
    property var reports: []
    SegmentedButton {
        objectName: "segments"
        options: ["Küçük", "Normal", "Büyük"]
        currentIndex: owner.chosen
        onActivated: function (i) {
            owner.reports = owner.reports.concat([i])
            if (i !== 1)
                owner.chosen = i
        }
    }
})");
    ASSERT_TRUE(item);
    harness.settle();
    QQuickItem* segments = harness.find(QStringLiteral("segments"));
    ASSERT_TRUE(segments);
    const auto reports = [&] { return item->property("reports").toList(); };
    const auto index = [&] { return segments->property("currentIndex").toInt(); };
    const auto segment = [&](int i) { return inTree(segments, QStringLiteral("segment%1").arg(i)); };
    ASSERT_TRUE(segment(0) && segment(1) && segment(2));

    harness.click(segment(2));
    EXPECT_EQ(reports(), QVariantList{2});
    EXPECT_EQ(index(), 2);
    item->setProperty("chosen", 0);
    EXPECT_EQ(index(), 0);
    harness.click(segment(0));
    EXPECT_EQ(reports(), QVariantList{2});
    harness.click(segment(1));
    EXPECT_EQ(reports(), (QVariantList{2, 1}));
    EXPECT_EQ(index(), 0);
    item->setProperty("chosen", 2);
    EXPECT_EQ(index(), 2);
    // None selected: a stored value that is not among the choices.
    item->setProperty("chosen", -1);
    harness.click(segment(0));
    EXPECT_EQ(index(), 0);
}

// Title block and actions share the middle line; the children follow one
// another with no gap; the actions go under the title when both do not fit.
TEST_F(UiQml, PageHeaderCentresTheHeaderLineAndStacksChildrenWithoutGap) {
    QQuickItem* page = harness.load(R"(import QtQuick
import Zelvora.Ui
PageHeader {
    title: "Başlık"
    subtitle: "Alt başlık satırı"
    actions: [ Rectangle { objectName: "action"; implicitWidth: 120; implicitHeight: 80 } ]
    Rectangle { objectName: "first"; height: 30 }
    Rectangle { objectName: "second"; height: 30 }
})");
    ASSERT_TRUE(page);
    harness.settle();
    QQuickItem* title = harness.find(QStringLiteral("titleBlock"));
    QQuickItem* action = harness.find(QStringLiteral("action"));
    ASSERT_TRUE(title && action);
    const auto centreY = [](QQuickItem* i) { return i->mapToScene(QPointF(0, i->height() / 2)).y(); };
    EXPECT_NEAR(centreY(title), centreY(action), 0.5);
    EXPECT_NEAR(action->mapToScene(QPointF(action->width(), 0)).x(), 800 - 32, 0.5);
    QQuickItem* first = harness.find(QStringLiteral("first"));
    QQuickItem* second = harness.find(QStringLiteral("second"));
    EXPECT_DOUBLE_EQ(second->y(), first->y() + first->height());

    page->setWidth(240);
    harness.settle();
    EXPECT_GE(action->mapToScene(QPointF(0, 0)).y(),
              title->mapToScene(QPointF(0, title->height())).y() + 12 - 0.5);
    EXPECT_NEAR(action->mapToScene(QPointF(0, 0)).x(), 16, 0.5);
}

// A selectable text gets its line height, also for a text set later.
TEST_F(UiQml, TextLineHeightSpacesTheLinesOfASelectableText) {
    QQuickItem* root = harness.load(R"(import QtQuick
import Zelvora.Ui
Item {
    width: 200; height: 400
    TextEdit { objectName: "plain"; width: 200; wrapMode: TextEdit.Wrap; textFormat: TextEdit.PlainText
        text: "bir\niki\nüç\ndört" }
    TextEdit { id: spaced; objectName: "spaced"; width: 200; wrapMode: TextEdit.Wrap; textFormat: TextEdit.PlainText
        text: "bir\niki\nüç\ndört"
        TextLineHeight { document: spaced.textDocument; lineHeight: 1.55 } }
})");
    ASSERT_TRUE(root);
    QQuickItem* plain = harness.find(QStringLiteral("plain"));
    QQuickItem* spaced = harness.find(QStringLiteral("spaced"));
    ASSERT_TRUE(plain && spaced);
    harness.settle();
    const qreal plainHeight = plain->implicitHeight();
    EXPECT_GT(spaced->implicitHeight(), plainHeight * 1.4);

    // New text is a new document content: the height must follow it.
    spaced->setProperty("text", QStringLiteral("bir\niki\nüç\ndört\nbeş\naltı\nyedi\nsekiz"));
    plain->setProperty("text", QStringLiteral("bir\niki\nüç\ndört\nbeş\naltı\nyedi\nsekiz"));
    harness.settle();
    EXPECT_GT(spaced->implicitHeight(), plain->implicitHeight() * 1.4);
}

// The rail's entries stand near the top of the room left to them (−0.85).
TEST_F(UiQml, RailEntriesGroupNearTheTop) {
    QQuickItem* root = harness.load(R"(import QtQuick
import Zelvora.Ui
NavigationRail {
    width: 100
    entries: [ { label: "Bir", icon: "home" }, { label: "İki", icon: "book" } ]
})");
    ASSERT_TRUE(root);
    harness.settle();
    QQuickItem* first = inTree(root, QStringLiteral("railEntry0"));
    ASSERT_TRUE(first);
    // The room is the height less 12 + 16 above, two entries of 64 + 4 and
    // 32 below; 7.5 % of it stands above the group, then the spacing of 4.
    const auto expectedTop = [&] { return 12 + 16 + 4 + (root->height() - 196) * 0.075; };
    EXPECT_NEAR(first->mapToScene(QPointF(0, 0)).y(), expectedTop(), 1.0);
    EXPECT_GT(expectedTop(), 12 + 16 + 4 + 20);
    root->setHeight(300);
    harness.settle();
    EXPECT_NEAR(first->mapToScene(QPointF(0, 0)).y(), expectedTop(), 1.0);
}

// Hidden actions take no room: the visible ones end at the margin, and the
// title block has the rest of the line.
TEST_F(UiQml, PageHeaderCountsOnlyVisibleActions) {
    QQuickItem* page = harness.load(R"(import QtQuick
import Zelvora.Ui
PageHeader {
    title: "Ders Programı"
    property bool showFirst: false
    property bool showLast: true
    actions: [
        Rectangle { objectName: "first"; visible: showFirst; implicitWidth: 100; implicitHeight: 40 },
        Rectangle { objectName: "last"; visible: showLast; implicitWidth: 40; implicitHeight: 40 }
    ]
})");
    ASSERT_TRUE(page);
    harness.settle();
    QQuickItem* title = harness.find(QStringLiteral("titleBlock"));
    QQuickItem* first = harness.find(QStringLiteral("first"));
    QQuickItem* last = harness.find(QStringLiteral("last"));
    ASSERT_TRUE(title && first && last);
    const auto left = [](QQuickItem* i) { return i->mapToScene(QPointF(0, 0)).x(); };
    const auto right = [](QQuickItem* i) { return i->mapToScene(QPointF(i->width(), 0)).x(); };
    const double end = 800 - 32;
    const double line = 800 - 2 * 32;

    struct Case {
        bool showFirst, showLast;
        double titleWidth;
    };
    for (const Case c : {Case{false, true, line - 40 - 12}, Case{true, true, line - 148 - 12},
                         Case{true, false, line - 100 - 12}, Case{false, false, line}}) {
        page->setProperty("showFirst", c.showFirst);
        page->setProperty("showLast", c.showLast);
        harness.settle();
        const std::string what = std::to_string(c.showFirst) + std::to_string(c.showLast);
        EXPECT_NEAR(title->width(), c.titleWidth, 0.5) << what;
        if (c.showLast)
            EXPECT_NEAR(right(last), end, 0.5) << what;
        if (c.showFirst)
            EXPECT_NEAR(right(first), c.showLast ? left(last) - 8 : end, 0.5) << what;
    }

    // A page that is hidden and shown again lays its actions out anew.
    page->setProperty("showFirst", false);
    page->setProperty("showLast", true);
    page->setVisible(false);
    harness.settle();
    page->setVisible(true);
    harness.settle();
    EXPECT_NEAR(right(last), end, 0.5);
    EXPECT_NEAR(title->width(), line - 40 - 12, 0.5);
}

// The shared buttons draw their labels on their own container (filled,
// tonal) or on the page (outlined, text) readably in every theme, and keep
// the pill shape at any height.
TEST_F(UiQml, SharedButtonsAreReadableInEveryThemeAndPillShaped) {
    QQuickItem* root = harness.load(R"qml(import QtQuick
import Zelvora.Ui
Column {
    FilledButton { objectName: "filled"; text: "Giriş yap" }
    FilledButton { objectName: "destructive"; text: "Sil"; destructive: true }
    TonalButton { objectName: "tonal"; text: "Tekrar dene" }
    OutlinedButton { objectName: "outlined"; text: "Basit plan (yapay zekâsız)" }
    TextButton { objectName: "text"; text: "Vazgeç"; iconName: "add" }
    FilledButton { objectName: "tall"; text: "Analiz et"; iconName: "sparkle"; height: 48; width: 300 }
})qml");
    ASSERT_TRUE(root);
    Theme* theme = Theme::of(&harness.engine());
    const auto contrast = [](const QColor& a, const QColor& b) {
        const double la = relativeLuminance(a), lb = relativeLuminance(b);
        return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
    };
    QStringList ids{QStringLiteral("system")};
    for (const ThemePalette& p : themePalettes())
        ids << p.id;
    for (const bool systemDark : {false, true}) {
        for (const QString& id : ids) {
            theme->setThemeId(id);
            theme->setSystemDark(systemDark);
            theme->finishTransition();
            harness.settle(0);
            for (const char* name : {"filled", "destructive", "tonal", "outlined", "text", "tall"}) {
                auto* button = harness.find(QString::fromLatin1(name));
                ASSERT_NE(button, nullptr) << name;
                auto* label = button->findChild<QQuickItem*>(QStringLiteral("buttonLabel"));
                auto* container = button->findChild<QQuickItem*>(QStringLiteral("buttonContainer"));
                ASSERT_TRUE(label && container) << name;
                QColor ground = container->property("color").value<QColor>();
                if (ground.alpha() == 0)
                    ground = theme->pageBackground();
                const QColor ink = label->property("color").value<QColor>();
                EXPECT_GE(contrast(ink, ground), 4.5)
                    << id.toStdString() << systemDark << " " << name << ": " << ink.name().toStdString()
                    << " on " << ground.name().toStdString();
                EXPECT_DOUBLE_EQ(container->property("radius").toDouble(), button->height() / 2) << name;
            }
        }
    }
    theme->setThemeId(QStringLiteral("system"));
    theme->setSystemDark(false);
    theme->finishTransition();
}

// A labelled field keeps its label once it holds a value: the label rests
// inside the empty box and floats onto the top edge, still shown, when text
// is typed or a value is chosen. The hint and the supporting line stay
// where they belong.
TEST_F(UiQml, LabelledFieldsKeepTheirLabelsWhenFilled) {
    Motion::of(&harness.engine())->setAnimationsEnabled(false);
    QQuickItem* root = harness.load(R"qml(import QtQuick
import Zelvora.Ui
Column {
    spacing: 16
    width: 400
    OutlinedField { objectName: "field"; width: 300; label: "Başlık"; hint: "Örn: Vize"; supportingText: "En az 5 karakter"; showCounter: true; maximumLength: 200 }
    OutlinedTextArea { objectName: "area"; width: 300; label: "Metin" }
    OutlinedComboBox { objectName: "combo"; width: 300; label: "Kanal"; model: ["Yeni uygulama · Windows", "Yeni uygulama · Android"]; currentIndex: -1 }
})qml");
    ASSERT_TRUE(root);
    harness.settle();
    const auto labelOf = [](QQuickItem* field) {
        return field->findChild<QQuickItem*>(QStringLiteral("fieldLabel"));
    };
    const auto boxTop = [](QQuickItem* field) { return field->property("topInset").toDouble(); };
    // The label's vertical centre, in the field's coordinates.
    const auto labelMiddle = [&](QQuickItem* field) {
        QQuickItem* label = labelOf(field);
        return label->mapToItem(field, QPointF(0, label->height() / 2)).y();
    };

    for (const char* name : {"field", "area", "combo"}) {
        QQuickItem* field = harness.find(QString::fromLatin1(name));
        ASSERT_NE(field, nullptr) << name;
        QQuickItem* label = labelOf(field);
        ASSERT_NE(label, nullptr) << name;
        // Empty: the label rests inside the box.
        EXPECT_TRUE(label->isVisible()) << name;
        EXPECT_GT(labelMiddle(field), boxTop(field) + 8) << name;

        if (std::string(name) == "combo")
            field->setProperty("currentIndex", 1);
        else
            field->setProperty("text", QStringLiteral("Final haftası"));
        harness.settle();
        // Filled: the label stays, centred on the top edge of the box.
        EXPECT_TRUE(label->isVisible()) << name;
        EXPECT_NEAR(labelMiddle(field), boxTop(field), 1) << name;
        EXPECT_LT(label->scale(), 1) << name;
    }

    QQuickItem* field = harness.find(QStringLiteral("field"));
    QQuickItem* support = field->findChild<QQuickItem*>(QStringLiteral("fieldSupport"));
    QQuickItem* counter = field->findChild<QQuickItem*>(QStringLiteral("fieldCounter"));
    ASSERT_TRUE(support && counter);
    EXPECT_EQ(support->property("text").toString(), QStringLiteral("En az 5 karakter"));
    EXPECT_EQ(counter->property("text").toString(), QStringLiteral("13/200"));
    // Under the box, not over it.
    EXPECT_GE(support->mapToItem(field, QPointF(0, 0)).y(),
              boxTop(field) + field->property("boxHeight").toDouble());
    // The hint shows only once the label has floated out of its way, inside
    // the box where the text starts; the style's own placeholder (which newer
    // Qt floats onto the edge, over the label) stays empty.
    QQuickItem* hint = field->findChild<QQuickItem*>(QStringLiteral("fieldHint"));
    ASSERT_NE(hint, nullptr);
    field->setProperty("text", QString());
    harness.settle();
    EXPECT_FALSE(hint->isVisible() && !hint->property("text").toString().isEmpty());
    field->forceActiveFocus();
    harness.settle();
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(hint->property("text").toString(), QStringLiteral("Örn: Vize"));
    EXPECT_EQ(field->property("placeholderText").toString(), QString());
    EXPECT_GT(hint->mapToItem(field, QPointF(0, 0)).y(), boxTop(field));
    EXPECT_NEAR(labelMiddle(field), boxTop(field), 1);
    // Typing hides it.
    field->setProperty("text", QStringLiteral("V"));
    harness.settle();
    EXPECT_FALSE(hint->isVisible());
    Motion::of(&harness.engine())->setAnimationsEnabled(true);
}

// The gradient box is drawn by a shader; the software scene graph (this
// test's, and a Windows machine without a graphics driver) runs none, and the
// box must still show its colours inside its rounded shape.
TEST_F(UiQml, GradientBoxIsPaintedWithoutShaders) {
    QQuickItem* root = harness.load(R"qml(import QtQuick
import Zelvora.Ui
Rectangle {
    color: "white"
    GradientBox { x: 10; y: 10; width: 200; height: 60; radius: 30; color0: "#ff0000"; color1: "#0000ff" }
})qml");
    ASSERT_TRUE(root);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&harness.window()));
    harness.settle(100);
    const QImage shot = harness.window().grabWindow();
    const qreal dpr = shot.devicePixelRatio();
    const auto at = [&](int x, int y) { return shot.pixelColor(QPoint(int(x * dpr), int(y * dpr))); };
    const QColor left = at(45, 40), right = at(175, 40);
    EXPECT_GT(left.red(), 150) << left.name().toStdString();
    EXPECT_LT(left.blue(), 100) << left.name().toStdString();
    EXPECT_GT(right.blue(), 150) << right.name().toStdString();
    EXPECT_LT(right.red(), 100) << right.name().toStdString();
    // Outside the rounded corner: the page.
    EXPECT_EQ(at(12, 12), QColor(Qt::white));
}

} // namespace
} // namespace zv
