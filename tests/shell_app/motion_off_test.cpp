// Motion off (the animations setting or the desktop's reduced motion): no
// control moves. Each kind of control the screens use is toggled, pressed,
// hovered or scrolled as a person does it, and the frame drawn after that is
// drawn again a frame later: the two pictures are the same. A control still
// on its way (a sliding thumb, a growing ripple, a fading tooltip, a turning
// spinner, a gliding page) draws two different ones.
#include "support/screen/screen_kit.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStyleHints>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace zv {
namespace {

using test::ScreenKit;

class MotionOff : public ::testing::Test {
protected:
    void SetUp() override {
        // A text cursor blinks on a timer of its own, motion or not.
        m_flash = QGuiApplication::styleHints()->cursorFlashTime();
        QGuiApplication::styleHints()->setCursorFlashTime(0);
        kit.setMotion(false);
    }
    void TearDown() override { QGuiApplication::styleHints()->setCursorFlashTime(m_flash); }

    QQuickItem* loadGallery() {
        return kit.load(QUrl::fromLocalFile(QStringLiteral(ZV_GALLERY_DIR "/MotionControls.qml")).toString());
    }
    QQuickItem* shown(const char* name) {
        QQuickItem* item = nullptr;
        EXPECT_TRUE(kit.waitFor([&] {
            item = kit.findAnywhere(QString::fromLatin1(name));
            return item != nullptr && kit.onScreen(item);
        })) << name;
        return item;
    }
    QPoint centre(QQuickItem* item) {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }

    // The window as the next frame draws it.
    QImage nextFrame() {
        int frames = 0;
        const QMetaObject::Connection counting =
            QObject::connect(&kit.window(), &QQuickWindow::frameSwapped, &kit.window(), [&] { ++frames; });
        kit.window().update();
        EXPECT_TRUE(kit.waitFor([&] { return frames > 0; }));
        QObject::disconnect(counting);
        return kit.window().grabWindow();
    }
    // The frame after what was just done, and the one after it, are the same
    // (within `area` of the window when one is given).
    void expectStill(const QString& what, const QRect& area = QRect()) {
        const auto cut = [&](const QImage& frame) {
            if (area.isNull())
                return frame;
            const qreal scale = frame.devicePixelRatio();
            return frame.copy(QRect(area.topLeft() * scale, area.size() * scale));
        };
        const QImage first = cut(nextFrame());
        const QImage second = cut(nextFrame());
        if (first == second)
            return;
        const QString stem = QDir(ScreenKit::picturesDir()).filePath(QStringLiteral("motion-off-") + what);
        first.save(stem + QStringLiteral("-1.png"));
        second.save(stem + QStringLiteral("-2.png"));
        ADD_FAILURE() << what.toStdString() << ": the next two frames differ (" << stem.toStdString()
                      << "-1.png, -2.png)";
    }
    // Held down, the frames looked at, then let go.
    void press(QQuickItem* item, const QString& what) {
        ASSERT_NE(item, nullptr) << what.toStdString();
        QTest::mousePress(&kit.window(), Qt::LeftButton, Qt::NoModifier, centre(item));
        expectStill(what);
        QTest::mouseRelease(&kit.window(), Qt::LeftButton, Qt::NoModifier, centre(item));
        kit.settle(20);
    }
    void hover(QQuickItem* item, const QString& what) {
        ASSERT_NE(item, nullptr) << what.toStdString();
        kit.hover(item);
        expectStill(what);
    }
    // The pointer away from every control, where nothing reacts to it.
    void rest() {
        QTest::mouseMove(&kit.window(), QPoint(kit.window().width() - 2, kit.window().height() - 2));
        kit.settle(20);
    }

    ScreenKit kit;

private:
    int m_flash = 0;
};

TEST_F(MotionOff, EveryKindOfControlStandsStillTheFrameAfterItIsUsed) {
    ASSERT_NE(loadGallery(), nullptr);
    // The spinners and the running stripe stand still from the start.
    expectStill(QStringLiteral("busy"));

    ASSERT_TRUE(kit.click(shown("galleryToggle")));
    expectStill(QStringLiteral("switch-toggled"));
    ASSERT_TRUE(kit.click(shown("galleryTick")));
    expectStill(QStringLiteral("check-box-ticked"));

    for (const char* name : {"galleryFilled", "galleryTonal", "galleryOutlined", "galleryText", "galleryChip",
                             "galleryCard", "galleryTaskRow", "gallerySettingsRow"}) {
        hover(shown(name), QString::fromLatin1(name) + QStringLiteral("-hovered"));
        press(shown(name), QString::fromLatin1(name) + QStringLiteral("-pressed"));
        rest();
    }

    // Tooltips: the theme's own and a segment's hint, at rest the frame they show.
    struct Tip {
        const char* control;
        const char* tip;
    };
    for (const Tip& t : {Tip{"galleryIconButton", "tip"}, Tip{"segment0", "segmentHint"}}) {
        QQuickItem* control = shown(t.control);
        ASSERT_NE(control, nullptr);
        kit.hover(control);
        QObject* tip = control->findChild<QObject*>(QString::fromLatin1(t.tip));
        ASSERT_NE(tip, nullptr) << t.tip;
        ASSERT_TRUE(kit.waitFor([&] { return tip->property("opened").toBool(); })) << t.tip;
        expectStill(QString::fromLatin1(t.control) + QStringLiteral("-tooltip"));
        press(control, QString::fromLatin1(t.control) + QStringLiteral("-pressed"));
        rest();
        ASSERT_TRUE(kit.waitFor([&] { return !tip->property("visible").toBool(); })) << t.tip;
        expectStill(QString::fromLatin1(t.control) + QStringLiteral("-tooltip-gone"));
    }

    // A menu and a drop-down list: open at once, their entries hovered.
    ASSERT_TRUE(kit.click(shown("galleryMenuButton")));
    expectStill(QStringLiteral("menu-open"));
    hover(shown("galleryMenuEntry"), QStringLiteral("menu-entry-hovered"));
    kit.key(Qt::Key_Escape);
    expectStill(QStringLiteral("menu-closed"));
    QQuickItem* combo = shown("galleryCombo");
    ASSERT_TRUE(kit.click(combo));
    auto* popup = combo->property("popup").value<QObject*>();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(kit.waitFor([&] { return popup->property("opened").toBool(); }));
    expectStill(QStringLiteral("drop-down-open"));
    auto* list = popup->property("contentItem").value<QQuickItem*>();
    ASSERT_NE(list, nullptr);
    QQuickItem* entry = nullptr;
    for (QQuickItem* child : list->property("contentItem").value<QQuickItem*>()->childItems())
        if (child->property("text").toString() == QStringLiteral("beta"))
            entry = child;
    hover(entry, QStringLiteral("drop-down-entry-hovered"));
    kit.key(Qt::Key_Escape);
    ASSERT_TRUE(kit.waitFor([&] { return !popup->property("visible").toBool(); }));
    expectStill(QStringLiteral("drop-down-closed"));

    // A snack bar's action pressed.
    QObject* snack = kit.singleton(QStringLiteral("Zelvora.Ui"), QStringLiteral("SnackBar"));
    ASSERT_NE(snack, nullptr);
    QJSValue undo = kit.engine().evaluate(QStringLiteral("(function () {})"));
    QMetaObject::invokeMethod(snack, "showWithAction", Q_ARG(QString, QStringLiteral("\"Fizik\" silindi.")),
                              Q_ARG(QString, QStringLiteral("Geri al")), Q_ARG(QJSValue, undo),
                              Q_ARG(int, 600000));
    expectStill(QStringLiteral("snack-bar-shown"));
    hover(shown("snackAction"), QStringLiteral("snack-action-hovered"));
    press(shown("snackAction"), QStringLiteral("snack-action-pressed"));
    rest();

    // The page turned by a mouse wheel: it stands at its new place at once,
    // with its scroll bar shown.
    QQuickItem* page = shown("galleryPage");
    QQuickItem* bar = kit.findAnywhere(QStringLiteral("galleryScrollBar"));
    ASSERT_TRUE(page && bar);
    const double top = page->property("contentY").toDouble();
    kit.wheel(page, 2);
    expectStill(QStringLiteral("page-scrolled"));
    EXPECT_GT(page->property("contentY").toDouble(), top + 1);
    EXPECT_DOUBLE_EQ(bar->property("shown").toDouble(), 1.0);
    kit.wheel(page, -2);
    expectStill(QStringLiteral("page-scrolled-back"));
    EXPECT_DOUBLE_EQ(page->property("contentY").toDouble(), top);
}

// The admin panel's tabs: the tab's ink, the bar's slide and the pages'.
// (A chosen tab's page loads its data as it comes: only the bar is looked
// at then, and the pages' place.)
TEST_F(MotionOff, TheAdminTabsSwitchAtOnce) {
    kit.signIn(QStringLiteral("yonetici"), {{"is_admin", true}});
    ASSERT_NE(kit.load(QStringLiteral("Zelvora/Admin/AdminPanelScreen.qml")), nullptr);
    QQuickItem* bar = shown("adminTabBar");
    QQuickItem* body = shown("adminBody");
    ASSERT_TRUE(bar && body);
    const QRect barArea = bar->mapRectToScene(QRectF(0, 0, bar->width(), bar->height())).toAlignedRect();
    auto* pages = body->property("contentItem").value<QQuickItem*>();
    ASSERT_NE(pages, nullptr);
    for (const int tab : {2, 5, 1}) {
        const QString name = QStringLiteral("adminTab") + QString::number(tab);
        QQuickItem* button = shown(name.toLatin1().constData());
        hover(button, name + QStringLiteral("-hovered"));
        ASSERT_NE(button, nullptr);
        QTest::mousePress(&kit.window(), Qt::LeftButton, Qt::NoModifier, centre(button));
        expectStill(name + QStringLiteral("-pressed"), barArea);
        QTest::mouseRelease(&kit.window(), Qt::LeftButton, Qt::NoModifier, centre(button));
        nextFrame();
        EXPECT_EQ(body->property("currentIndex").toInt(), tab);
        EXPECT_DOUBLE_EQ(pages->property("contentX").toDouble(), tab * pages->width()) << name.toStdString();
        expectStill(name + QStringLiteral("-chosen"), barArea);
        rest();
    }
}

// The way of looking tells motion from rest: with motion on, the switch's
// thumb is seen part-way at some frame after a toggle. A machine with every
// core busy can draw a short slide's first frame after its end: a few
// toggles, each looked at frame by frame, until one is seen on its way.
TEST_F(MotionOff, WithMotionOnTheSwitchIsSeenOnItsWay) {
    ASSERT_NE(loadGallery(), nullptr);
    kit.setMotion(true);
    QQuickItem* toggle = shown("galleryToggle");
    ASSERT_NE(toggle, nullptr);
    QQuickItem* thumb = toggle->findChild<QQuickItem*>(QStringLiteral("switchThumb"));
    ASSERT_NE(thumb, nullptr);
    const double left = thumb->x();
    bool partWay = false;
    for (int toggles = 0; toggles < 8 && !partWay; ++toggles) {
        const double from = thumb->x();
        const double to = from == left ? left + 20 : left;
        QList<double> frames;
        const QMetaObject::Connection recorder =
            QObject::connect(&kit.window(), &QQuickWindow::afterAnimating, [&] { frames << thumb->x(); });
        ASSERT_TRUE(kit.click(toggle));
        ASSERT_TRUE(kit.waitFor([&] { return std::abs(thumb->x() - to) < 0.01; }));
        QObject::disconnect(recorder);
        partWay = std::any_of(frames.cbegin(), frames.cend(), [&](double x) {
            return x > std::min(from, to) + 0.5 && x < std::max(from, to) - 0.5;
        });
    }
    EXPECT_TRUE(partWay) << "no frame part-way";
}

} // namespace
} // namespace zv
