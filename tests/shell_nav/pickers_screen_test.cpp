// The theme and backdrop pickers in a real window over the start-up objects:
// layout, texts, selection, taps and which preview animates.
#include "support/screen/screen_kit.h"

#include "core/settings/settings_controller.h"
#include "shell/frame/qml_modules.h"

#include <QAccessible>
#include <QFile>
#include <QQmlComponent>
#include <QQuickItem>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace zv {
namespace {

using test::ScreenKit;

const QString kThemePicker = QStringLiteral("Zelvora/Shell/ThemePicker.qml");
const QString kBackdropPicker = QStringLiteral("Zelvora/Shell/BackdropPicker.qml");

// How many tiles share the first row.
int tilesInFirstRow(QQuickItem* picker) {
    // Only direct children are looked at, so the tiles must have the picker itself as their visual
    // parent. The first row is the one at exactly y 0; tiles in later rows and children without
    // "Tile" in their object name do not count.
    const QList<QQuickItem*> tiles = picker->childItems();
    int n = 0;
    for (QQuickItem* tile : tiles)
        if (tile->objectName().contains("Tile") && tile->y() == 0)
            ++n;
    return n;
}

double checkScale(ScreenKit& kit, const QString& name) {
    // A missing check is recorded as a failure and gives -1, which is neither shown (1) nor hidden
    // (0), so a comparison by the caller fails too instead of reading through a null pointer.
    QQuickItem* check = kit.findAnywhere(name);
    EXPECT_NE(check, nullptr) << name.toStdString();
    return check ? check->scale() : -1;
}

// The default value, an empty name and not selected, is what a card without a tap area or without
// an accessible interface gives. Checking the name tells such a card from one that is merely
// unselected.
struct Announced {
    QString name;
    bool selected = false;
};
// What assistive technology is told about a card.
Announced announced(QQuickItem* card) {
    QQuickItem* button = ScreenKit::findIn(card, "cardTapArea");
    QAccessibleInterface* a = button ? QAccessible::queryAccessibleInterface(button) : nullptr;
    if (!a)
        return {};
    return {a->text(QAccessible::Name), bool(a->state().selected)};
}

// The list position is the style number. A preview that is not found stays in the list as null, so
// the ones after it keep their numbers.
QList<QQuickItem*> previews(ScreenKit& kit) {
    QList<QQuickItem*> out;
    for (int i = 0; i < 12; ++i)
        out.append(kit.findAnywhere(QString("backdropPreview%1").arg(i)));
    return out;
}

// The result is in ascending order, so comparing it with a list of one number says both that this
// preview runs and that no other does.
QList<int> runningPreviews(const QList<QQuickItem*>& all) {
    QList<int> out;
    for (int i = 0; i < all.size(); ++i)
        if (all[i] && all[i]->property("running").toBool())
            out.append(i);
    return out;
}

TEST(Pickers, ColumnsFollowTheWidthAtTheBreakpoints) {
    ScreenKit kit;
    kit.setMotion(false);
    // Both sides of each breakpoint: 600 already has three columns and 900 already has four.
    const struct { int width, columns; } cases[] = {{599, 2}, {600, 3}, {899, 3}, {900, 4}};
    for (const QString& path : {kThemePicker, kBackdropPicker}) {
        QQuickItem* picker = kit.load(path);
        ASSERT_NE(picker, nullptr);
        for (const auto& c : cases) {
            kit.resize(QSize(c.width, 800));
            kit.settle();
            // The property is what the picker claims and the tile count is what it laid out; the
            // two can only agree when the layout follows the property.
            EXPECT_EQ(picker->property("columns").toInt(), c.columns) << path.toStdString() << " " << c.width;
            EXPECT_EQ(tilesInFirstRow(picker), c.columns) << path.toStdString() << " " << c.width;
            // The columns share what the 14 wide gaps between them leave. At 599 that is (599 -
            // 14) / 2 = 292.5, and at 900 it is (900 - 3 * 14) / 4 = 214.5, so tiles fill the row
            // without a rest and widths need not be whole.
            const double tile = (c.width - (c.columns - 1) * 14.0) / c.columns;
            for (QQuickItem* item : picker->childItems())
                if (item->objectName().contains("Tile"))
                    EXPECT_DOUBLE_EQ(item->width(), tile) << path.toStdString() << " " << c.width;
        }
    }
}

TEST(ThemePicker, TilesNameThemesAndTheCheckFollowsTheSetting) {
    ScreenKit kit;
    kit.setMotion(false);
    SettingsController& settings = *kit.objects().settings;
    // Set before the picker loads, so the first look at the tiles starts from a known choice.
    settings.setTheme("system");
    ASSERT_NE(kit.load(kThemePicker), nullptr);
    const struct {
        const char* id;
        const char* name;
        const char* mode;
    } cases[] = {
        {"system", "Sistem", "Otomatik"}, {"sunset", "Gün Batımı", "Koyu"}, {"coffee", "Kahve", "Açık"}};
    for (const auto& c : cases) {
        QQuickItem* option = kit.findAnywhere(QString("themeOption_") + c.id);
        ASSERT_NE(option, nullptr) << c.id;
        EXPECT_EQ(ScreenKit::findIn(option, "themeName")->property("text").toString(),
                  QString::fromUtf8(c.name));
        EXPECT_EQ(ScreenKit::findIn(option, "themeMode")->property("text").toString(),
                  QString::fromUtf8(c.mode));
        const Announced a = announced(option);
        // The spoken name is the visible label plus a word for theme, such as "Kahve teması",
        // while the label on the tile stays short.
        EXPECT_EQ(a.name, QString::fromUtf8(c.name) + " teması");
        EXPECT_EQ(a.selected, QString(c.id) == "system") << c.id;
    }
    EXPECT_NE(ScreenKit::findIn(kit.item(), "themeTile_bordo"), nullptr);

    // The option is looked up again at each call, so the scale comes from the item that exists now
    // and not from one found before a change.
    auto scaleOf = [&](const char* id) {
        QQuickItem* option = kit.findAnywhere(QString("themeOption_") + id);
        return ScreenKit::findIn(option, "themeCheck")->scale();
    };
    // The scale stands for visibility: 1 is a shown check and 0 a hidden one. With motion off
    // there are no values between, so the exact compare needs no wait.
    EXPECT_EQ(scaleOf("system"), 1.0);
    EXPECT_EQ(scaleOf("ocean"), 0.0);

    // A tap repaints the application in that theme; the check jumps with it.
    int changes = 0;
    // Connected after the first setTheme, so the count starts with the taps below.
    QObject::connect(&settings, &SettingsController::changed, [&] { ++changes; });
    ASSERT_TRUE(kit.click(kit.findAnywhere("themeOption_ocean")));
    EXPECT_EQ(settings.theme(), "ocean");
    // The choice has to reach the stored preferences as well as the controller, or it would be
    // lost at the next start.
    EXPECT_EQ(kit.preferences().value(settings_keys::theme).toString(), "ocean");
    EXPECT_EQ(scaleOf("ocean"), 1.0);
    EXPECT_EQ(scaleOf("system"), 0.0);
    EXPECT_TRUE(announced(kit.findAnywhere("themeOption_ocean")).selected);
    // Tapping the current theme sets it again and changes nothing visible.
    ASSERT_TRUE(kit.click(kit.findAnywhere("themeOption_ocean")));
    // One signal for each of the two taps: choosing the current theme again is still announced.
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(settings.theme(), "ocean");
    EXPECT_EQ(scaleOf("ocean"), 1.0);
    // A change made elsewhere moves the check too.
    settings.setTheme("forest");
    kit.settle();
    EXPECT_EQ(scaleOf("forest"), 1.0);
    EXPECT_EQ(scaleOf("ocean"), 0.0);
}

TEST(BackdropPicker, TapSelectsAlsoTheCurrentStyleAndTheCheckFollows) {
    ScreenKit kit;
    SettingsController& settings = *kit.objects().settings;
    // The rest of the test relies on this start: Aurora is style 0, so check 0 is the one that
    // shows.
    ASSERT_EQ(settings.backdrop(), BackdropStyle::Aurora);
    ASSERT_NE(kit.load(kBackdropPicker), nullptr);
    kit.settle(1200); // the entrances
    EXPECT_EQ(checkScale(kit, "backdropCheck0"), 1.0);
    EXPECT_EQ(checkScale(kit, "backdropCheck3"), 0.0);
    EXPECT_EQ(announced(kit.findAnywhere("backdropCard3")).name, "Kar animasyonu");
    EXPECT_TRUE(announced(kit.findAnywhere("backdropCard0")).selected);
    EXPECT_FALSE(announced(kit.findAnywhere("backdropCard3")).selected);

    int changes = 0;
    QObject::connect(&settings, &SettingsController::changed, [&] { ++changes; });
    ASSERT_TRUE(kit.click(kit.findAnywhere("backdropCard0"))); // already chosen
    // The tap on the chosen card is not swallowed: it raises the signal once and the style is in
    // the preferences afterwards.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(settings.backdrop(), BackdropStyle::Aurora);
    EXPECT_EQ(kit.preferences().value(settings_keys::backdrop).toString(), "aurora");
    // Motion is on here, so a check that wrongly started to shrink gets time to show it before it
    // is read.
    kit.settle(300);
    EXPECT_EQ(checkScale(kit, "backdropCheck0"), 1.0);

    ASSERT_TRUE(kit.click(kit.findAnywhere("backdropCard5")));
    EXPECT_EQ(settings.backdrop(), BackdropStyle::Fireflies);
    EXPECT_EQ(kit.preferences().value(settings_keys::backdrop).toString(), "fireflies");
    // With motion on the check grows in and shrinks away.
    EXPECT_TRUE(kit.waitFor([&] {
        // Both are asked in one condition, so they must hold at the same moment. Exact values are
        // fine because they are the resting ends of the two animations.
        return checkScale(kit, "backdropCheck5") == 1.0 && checkScale(kit, "backdropCheck0") == 0.0;
    }));
    EXPECT_TRUE(kit.findAnywhere("backdropCard5")->property("selected").toBool());
    EXPECT_FALSE(kit.findAnywhere("backdropCard0")->property("selected").toBool());
    // A change made elsewhere moves it too.
    settings.setBackdrop(BackdropStyle::Network);
    // The suffix of the check is the style number, 11 for Network. The check has to arrive there
    // and also leave 5.
    EXPECT_TRUE(kit.waitFor([&] { return checkScale(kit, "backdropCheck11") == 1.0; }));
    EXPECT_TRUE(kit.waitFor([&] { return checkScale(kit, "backdropCheck5") == 0.0; }));
}

TEST(BackdropPicker, OnlyTheHoveredPreviewRunsItsDriver) {
    ScreenKit kit;
    ASSERT_NE(kit.load(kBackdropPicker), nullptr);
    kit.settle(1200);
    const QList<QQuickItem*> all = previews(kit);
    // The lines below use every entry without a null check, so a missing preview must stop the
    // test here.
    ASSERT_EQ(std::count(all.begin(), all.end(), nullptr), 0);
    EXPECT_TRUE(runningPreviews(all).isEmpty());
    for (QQuickItem* p : all)
        EXPECT_DOUBLE_EQ(p->property("phase").toDouble(), 0.12);

    kit.hover(all[3]);
    EXPECT_TRUE(kit.waitFor([&] { return runningPreviews(all) == QList<int>{3}; }));
    // Running only says that the driver is on; a phase that leaves its resting value of 0.12 shows
    // that it really moves the picture.
    EXPECT_TRUE(kit.waitFor([&] { return all[3]->property("phase").toDouble() != 0.12; }));

    kit.hover(all[6]);
    EXPECT_TRUE(kit.waitFor([&] { return runningPreviews(all) == QList<int>{6}; }));
    // The one left behind stays where it stopped.
    const double left = all[3]->property("phase").toDouble();
    kit.settle(100);
    EXPECT_EQ(all[3]->property("phase").toDouble(), left);
    // A preview that has played does not fall back to the resting phase when the pointer leaves.
    EXPECT_NE(left, 0.12);

    // The card's label row is not the preview.
    kit.hover(kit.findAnywhere("backdropLabel6"));
    EXPECT_TRUE(kit.waitFor([&] { return runningPreviews(all).isEmpty(); }));
    // 3 and 6 are left out because they have played. The others were never hovered, so the pointer
    // moving between cards must not have started them.
    for (int i : {0, 1, 2, 4, 5, 7, 8, 9, 10, 11})
        EXPECT_DOUBLE_EQ(all[i]->property("phase").toDouble(), 0.12) << i;
}

TEST(BackdropPicker, MotionOffNothingAnimatesAndTheCheckJumps) {
    ScreenKit kit;
    // Turned off before the load, since the entrances would otherwise begin as the cards are
    // created.
    kit.setMotion(false);
    SettingsController& settings = *kit.objects().settings;
    ASSERT_NE(kit.load(kBackdropPicker), nullptr);
    // Cards are there at once, without the staggered entrance.
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(kit.findAnywhere(QString("backdropTile%1").arg(i))->property("progress").toDouble(), 1.0)
            << i;
    const QList<QQuickItem*> all = previews(kit);
    kit.hover(all[2]);
    kit.settle(200);
    // Proves that the pointer reached the preview, so the empty list below comes from the motion
    // setting and not from a hover that missed.
    EXPECT_TRUE(all[2]->property("hovered").toBool());
    EXPECT_TRUE(runningPreviews(all).isEmpty());
    EXPECT_DOUBLE_EQ(all[2]->property("phase").toDouble(), 0.12);

    settings.setBackdrop(BackdropStyle::Stars);
    kit.settle();
    // Stars is style 2; the check jumps there from 0 with no value between.
    EXPECT_EQ(checkScale(kit, "backdropCheck2"), 1.0);
    EXPECT_EQ(checkScale(kit, "backdropCheck0"), 0.0);

    // Motion coming back lets the hovered preview play.
    kit.setMotion(true);
    // The pointer has not moved since the hover on 2, so the preview has to react to the setting
    // itself and not to a new hover.
    EXPECT_TRUE(kit.waitFor([&] { return runningPreviews(all) == QList<int>{2}; }));
}

TEST(BackdropPicker, EveryStyleIconIsInTheIconSet) {
    ScreenKit kit;
    QQmlComponent component(&kit.engine());
    // The icon table lives in a script library, so a small QML object imports it and answers for
    // one name at a time.
    component.setData("import QtQml\nimport \"qrc:/Zelvora/Ui/Icons.js\" as Icons\n"
                      "QtObject { function known(name) { return Icons.paths[name] !== undefined } }",
                      QUrl("qrc:/iconCheck.qml"));
    std::unique_ptr<QObject> check(component.create());
    ASSERT_TRUE(check) << component.errorString().toStdString();
    // No style stands behind "tick", so it is added by hand. The other names come from the style
    // list, which brings a new style in as soon as kBackdropStyleCount includes it.
    QStringList names{"tick"};
    for (int i = 0; i < kBackdropStyleCount; ++i)
        names.append(backdropStyleIcon(BackdropStyle(i)));
    for (const QString& name : names) {
        QVariant known;
        // An untyped QML function takes and returns QVariant, so both arguments must be wrapped
        // that way. If the call fails, known stays invalid, reads as false and fails the check
        // below.
        QMetaObject::invokeMethod(check.get(), "known", Q_RETURN_ARG(QVariant, known), Q_ARG(QVariant, name));
        EXPECT_TRUE(known.toBool()) << name.toStdString();
    }
}

TEST(BackdropPicker, LongLabelIsCutOnANarrowLayout) {
    // Two columns at 320 leave each tile (320 - 14) / 2 = 153 wide, too narrow for the label
    // tested here.
    ScreenKit kit(ScreenKit::Options{.size = QSize(320, 800)});
    kit.setMotion(false);
    QQuickItem* picker = kit.load(kBackdropPicker);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->property("columns").toInt(), 2);
    QQuickItem* label = kit.findAnywhere("backdropLabel5");
    ASSERT_NE(label, nullptr);
    // An elided text item keeps its full string in the text property; only truncated tells that
    // less of it is drawn.
    EXPECT_EQ(label->property("text").toString(), "Ateş böcekleri");
    EXPECT_TRUE(label->property("truncated").toBool());
    QQuickItem* card = kit.findAnywhere("backdropCard5");
    // The label's right edge in the card's coordinates: being cut is not enough, the label must
    // also end inside the card.
    EXPECT_LE(label->mapToItem(card, QPointF(label->width(), 0)).x(), card->width());
}

// The pickers as they sit on a page: page colour and the page's margins.
QString pageFile(QTemporaryDir& dir) {
    // The file lives in the caller's directory, which has to outlast each load of the returned
    // URL.
    const QString path = dir.filePath("PickerPage.qml");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    // The margin is 32 from a width of 600 and 16 below it, on all sides: a page 1280 wide gives
    // the picker 1216. The Loader is a child of the Flickable's content item, so parent.parent is
    // the Flickable, whose width is that of the page.
    file.write(R"(import QtQuick
import Zelvora.Ui
import Zelvora.Shell
Rectangle {
    property string picker
    color: Style.pageBackground
    Flickable {
        anchors.fill: parent
        contentHeight: loader.height + 2 * loader.x
        Loader {
            id: loader
            x: parent.parent.width >= 600 ? 32 : 16
            y: x
            width: parent.parent.width - 2 * x
            source: "qrc:/Zelvora/Shell/" + picker + ".qml"
        }
    }
}
)");
    // The QFile closes when the function is left, so the text is on disk before the caller loads
    // it.
    return QUrl::fromLocalFile(path).toString();
}

TEST(Pickers, Pictures) {
    // Declared before the kit, so the directory is removed only after the kit that loads from it
    // is gone.
    QTemporaryDir dir;
    ScreenKit kit;
    // Loaded with motion off, so no hover or theme animation is caught midway.
    kit.setMotion(false);
    // The chosen card is then a different one from the hovered card 1, and the picture shows both
    // states side by side.
    kit.objects().settings->setBackdrop(BackdropStyle::Snow);
    const QString page = pageFile(dir);
    ASSERT_NE(kit.load(page, {{"picker", "ThemePicker"}}), nullptr);
    // Each picture shows the hovered tile on screen, hovered.
    const auto hoverOn = [&](const char* name) {
        // The assertion leaves only this lambda: a missing tile fails the test, but the pictures
        // after it are still made.
        QQuickItem* tile = kit.findAnywhere(name);
        ASSERT_NE(tile, nullptr) << name;
        kit.hover(tile);
        EXPECT_TRUE(kit.onScreen(tile)) << name;
        EXPECT_TRUE(tile->property("hovered").toBool()) << name;
    };
    kit.pictures("theme-picker", [&] { hoverOn("themeOption_sunset"); });
    ASSERT_NE(kit.load(page, {{"picker", "BackdropPicker"}}), nullptr);
    kit.pictures("backdrop-picker", [&] { hoverOn("backdropPreview1"); });
}

TEST(Pickers, PicturesOnTheSettingsPage) {
    ScreenKit kit;
    kit.setMotion(false);
    ASSERT_NE(kit.load("Zelvora/Shell/SettingsPage.qml", {{"coreStatus", kit.root().coreStatusMap()}}),
              nullptr);
    const std::pair<const char*, const char*> views[] = {{"themeHeader", "settings-theme"},
                                                         {"backdropHeader", "settings-backdrop"}};
    for (const auto& [header, name] : views)
        kit.pictures(name, [&] {
            // Read inside the callback, so the window takes the background of the palette in force
            // for the picture at hand.
            kit.window().setColor(
                kit.singleton("Zelvora.Ui", "Style")->property("pageBackground").value<QColor>());
            kit.settle();
            QQuickItem* shown = kit.findAnywhere(header);
            kit.reveal(shown, 16);
            kit.hover(shown); // no card under the pointer
            // The picture shows its part of the page, from its header down.
            ASSERT_NE(shown, nullptr);
            EXPECT_TRUE(kit.onScreen(shown)) << header;
            // A header in the upper half leaves at least half of the window to the cards below it.
            EXPECT_LT(shown->mapToScene(QPointF(0, 0)).y(), kit.window().height() / 2.0) << header;
        });
}

} // namespace
} // namespace zv
