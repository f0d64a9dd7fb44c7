// What the software scene graph draws of the shared controls in the style
// the application uses (this executable runs with Material): it runs no
// shader, and Windows machines without a graphics driver, remote desktops and
// the wine runs use it.
#include "core/theme/motion.h"
#include "core_ui/qml_harness.h"
#include "support/wait_until.h"

#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

#include <algorithm>

Q_IMPORT_QML_PLUGIN(Zelvora_UiPlugin)
Q_IMPORT_QML_PLUGIN(Zelvora_ThemePlugin)

namespace zv {
namespace {

class SoftwareDrawing : public ::testing::Test {
protected:
    test::QmlHarness harness;
};

// A menu's and a drop-down list's surface is the style's shader layer,
// which the software scene graph (this test's, and a Windows machine without
// a graphics driver or over remote desktop) leaves out: the raised surfaces
// of our own must fill the popup there, so its entries never float over the
// page.
TEST_F(SoftwareDrawing, MenusAndDropDownListsHaveTheirSurfaceWithoutShaders) {
    Motion::of(&harness.engine())->setAnimationsEnabled(false);
    QQuickItem* root = harness.load(R"qml(import QtQuick
import QtQuick.Controls
import Zelvora.Ui
Rectangle {
    color: "white"
    readonly property color surface: Style.colors.surfaceContainer
    property alias menu: menu
    property alias combo: combo
    // Without entries: nothing covers the surface.
    AppMenu { id: menu; x: 20; y: 20; width: 200; height: 120 }
    OutlinedComboBox { id: combo; x: 400; y: 20; width: 200; label: "Not"; model: []; popup.height: 120 }
})qml");
    ASSERT_TRUE(root);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&harness.window()));
    auto* menu = root->property("menu").value<QObject*>();
    auto* combo = root->property("combo").value<QQuickItem*>();
    auto* list = combo->property("popup").value<QObject*>();
    ASSERT_TRUE(menu && list);
    QMetaObject::invokeMethod(menu, "open");
    QMetaObject::invokeMethod(list, "open");
    ASSERT_TRUE(test::waitUntil(
        [&] { return menu->property("opened").toBool() && list->property("opened").toBool(); }));
    const QColor surface = root->property("surface").value<QColor>();
    ASSERT_NE(surface, QColor(Qt::white));
    const QImage shot = harness.window().grabWindow();
    const qreal dpr = shot.devicePixelRatio();
    const auto colourIn = [&](QObject* popup) {
        // The popup's middle.
        QQuickItem* item = popup->property("contentItem").value<QQuickItem*>()->parentItem();
        const QPointF scene = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        return shot.pixelColor((scene * dpr).toPoint()).name().toStdString();
    };
    EXPECT_EQ(colourIn(menu), surface.name().toStdString());
    EXPECT_EQ(colourIn(list), surface.name().toStdString());
    Motion::of(&harness.engine())->setAnimationsEnabled(true);
}

// The switch is ours on every Qt: its thumb sits at the end of its track,
// primary when on; it glides there with motion on and is there on the next
// frame with motion off.
TEST_F(SoftwareDrawing, SwitchThumbGlidesWithMotionAndJumpsWithout) {
    QQuickItem* root = harness.load(R"qml(import QtQuick
import Zelvora.Ui
Rectangle {
    color: "white"
    readonly property color primary: Style.colors.primary
    property alias toggle: toggle
    ToggleSwitch { id: toggle; x: 40; y: 40 }
})qml");
    ASSERT_TRUE(root);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&harness.window()));
    auto* toggle = root->property("toggle").value<QQuickItem*>();
    auto* thumb = toggle->findChild<QQuickItem*>(QStringLiteral("switchThumb"));
    ASSERT_NE(thumb, nullptr);
    const qreal start = thumb->x();
    const qreal end = thumb->parentItem()->width() - thumb->width();
    ASSERT_LT(start, end);

    // Motion on: poses between the ends, frame after frame, then the end.
    QList<qreal> poses;
    QObject::connect(&harness.window(), &QQuickWindow::afterAnimating, thumb, [&] { poses << thumb->x(); });
    harness.click(toggle);
    ASSERT_TRUE(test::waitUntil([&] { return thumb->x() == end; }));
    EXPECT_TRUE(toggle->property("checked").toBool());
    EXPECT_TRUE(std::any_of(poses.cbegin(), poses.cend(), [&](qreal x) { return x > start && x < end; }));

    const QImage shot = harness.window().grabWindow();
    const QPointF centre = thumb->mapToScene(QPointF(thumb->width() / 2, thumb->height() / 2));
    EXPECT_EQ(shot.pixelColor((centre * shot.devicePixelRatio()).toPoint()).name().toStdString(),
              root->property("primary").value<QColor>().name().toStdString());

    // Motion off: at the other end on the next frame.
    Motion::of(&harness.engine())->setAnimationsEnabled(false);
    bool framed = false;
    QObject::connect(&harness.window(), &QQuickWindow::afterAnimating, thumb, [&] { framed = true; });
    harness.click(toggle);
    ASSERT_TRUE(test::waitUntil([&] { return framed; }));
    EXPECT_EQ(thumb->x(), start);
    EXPECT_FALSE(toggle->property("checked").toBool());
    Motion::of(&harness.engine())->setAnimationsEnabled(true);
}

} // namespace
} // namespace zv
