/*
 * Checks the parts a backdrop is built from and how the QML host plays them. The first tests call
 * plain functions: the large colour blobs behind the sprites, the decision to repaint, the seeded
 * particle tables and the glyph cache. The BackdropQml tests load a BackdropHost and watch its
 * layer items while the style changes, with motion on and off, and while playing is switched. The
 * final test mutes a subtree and follows the loops inside and outside it. Tables and glyphs are
 * kept in caches that outlive a single call, so the tests compare identities and sizes there and
 * not just contents.
 */
#include "core/motion/backdrop_canvas.h"
#include "core/motion/backdrop_painter.h"
#include "core/motion/looping_animation.h"
#include "core/theme/motion.h"
#include "core_ui/qml_harness.h"

#include <QtQml/qqmlextensionplugin.h>

#include <QElapsedTimer>

#include <functional>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

// Statically linked QML plugins are dropped by the linker unless something refers to them. These
// macros create that reference, and without it the import lines in the QML below would fail. They
// stand outside the namespaces because they declare global symbols.
Q_IMPORT_QML_PLUGIN(Zelvora_UiPlugin)
Q_IMPORT_QML_PLUGIN(Zelvora_ThemePlugin)
Q_IMPORT_QML_PLUGIN(Zelvora_MotionPlugin)

namespace zv {
namespace {

// Differing entries let the tests tell which palette index was used.
const BackdropColors kColors = {QColor("#4f46e5"), QColor("#9333ea"), QColor("#7b5266"), QColor("#3a2fbf")};

TEST(BackdropBaseLayer, NothingForAnEmptyArea) {
    // An otherwise ordinary frame, so that the area alone decides. A negative width has to be
    // treated like zero and must not yield blobs with mirrored positions.
    BackdropFrame f{BackdropStyle::Aurora, 0.3, kColors, false};
    EXPECT_TRUE(backdropBaseLayer(f, QSizeF(0, 720)).isEmpty());
    EXPECT_TRUE(backdropBaseLayer(f, QSizeF(1280, 0)).isEmpty());
    EXPECT_TRUE(backdropBaseLayer(f, QSizeF(-5, 720)).isEmpty());
}

TEST(BackdropBaseLayer, BlobPositionsSizesAndColours) {
    const QSizeF size(1280, 720);
    const double t = 0.25;
    // A quarter of the cycle makes this angle pi / 2.
    const double a = 2 * std::numbers::pi * t;
    struct Case {
        BackdropStyle style;
        bool dark;
        double alpha;
    };
    // The four cases cover both themes with and without the damping factor: Rain and Network keep
    // 0.55 of the strength, which gives 0.088 on light and 0.121 on dark. The tolerance of 0.005
    // is far smaller than the gap to 0.16 and 0.22.
    for (const Case& c :
         {Case{BackdropStyle::Aurora, false, 0.16}, Case{BackdropStyle::Aurora, true, 0.22},
          Case{BackdropStyle::Rain, false, 0.16 * 0.55}, Case{BackdropStyle::Network, true, 0.22 * 0.55}}) {
        const QList<BackdropBlob> blobs = backdropBaseLayer({c.style, t, kColors, c.dark}, size);
        ASSERT_EQ(blobs.size(), 4);
        for (const BackdropBlob& b : blobs)
            EXPECT_NEAR(b.color.alphaF(), c.alpha, 0.005);
        // Blob 2 (fx 1, fy 3, phase 3.1), written out.
        EXPECT_NEAR(blobs[2].centre.x(), (std::sin(a + 3.1) * 0.42 + 0.5) * 1280, 1e-9);
        // For this frame blob 2 comes out near x = 102.9 and y = 136.5 with a radius of about
        // 271.6. The radius is scaled by 720 and not by the width, so it stays in proportion to
        // the height here.
        EXPECT_NEAR(blobs[2].centre.y(), (std::cos(3 * a + 3.1 * 1.3) * 0.4 + 0.5) * 720, 1e-9);
        EXPECT_NEAR(blobs[2].radius, (std::sin(2 + 2 * a) * 0.08 + 0.45) * 720, 1e-9);
        EXPECT_EQ(blobs[1].color.rgb(), kColors[1].rgb());
    }
}

TEST(BackdropBaseLayer, SeamlessWrapOfTheCycle) {
    const QSizeF size(1920, 1080);
    const auto start = backdropBaseLayer({BackdropStyle::Stars, 0.0, kColors, false}, size);
    // Here t is exactly 1. The blob formulas use whole multiples of 2 * pi * t, so this adds full
    // turns, and the tolerance only absorbs the rounding of sine and cosine.
    const auto end = backdropBaseLayer({BackdropStyle::Stars, 1.0, kColors, false}, size);
    for (int j = 0; j < 4; ++j) {
        EXPECT_NEAR(start[j].centre.x(), end[j].centre.x(), 1e-6);
        EXPECT_NEAR(start[j].centre.y(), end[j].centre.y(), 1e-6);
        EXPECT_NEAR(start[j].radius, end[j].radius, 1e-6);
    }
}

TEST(BackdropRepaint, ComparesPhaseStyleBrightnessAndFirstColour) {
    const BackdropFrame base{BackdropStyle::Aurora, 0.5, kColors, false};
    struct Case {
        const char* what;
        BackdropFrame next;
        bool repaint;
    };
    // Changes to colours 2 and 3 alone are expected not to ask for a repaint, whereas a change to
    // colour 0 is. Code that alters just those later colours cannot count on shouldRepaint to
    // report it.
    BackdropFrame otherPrimary = base;
    otherPrimary.colors[3] = QColor("#00ff00");
    otherPrimary.colors[2] = QColor("#ff0000");
    BackdropFrame otherFirst = base;
    otherFirst.colors[0] = QColor("#000000");
    BackdropFrame otherT = base;
    otherT.t = 0.51;
    BackdropFrame nanT = base;
    // NaN is unequal to every number, so a comparison for inequality asks for a repaint. The check
    // after the loop swaps the arguments, since NaN may also sit in the frame drawn last.
    nanT.t = std::nan("");
    BackdropFrame otherStyle = base;
    otherStyle.style = BackdropStyle::Snow;
    BackdropFrame otherDark = base;
    otherDark.dark = true;
    const Case cases[] = {{"same", base, false},
                          {"other primary", otherPrimary, false},
                          {"other first", otherFirst, true},
                          {"other t", otherT, true},
                          {"NaN t", nanT, true},
                          {"other style", otherStyle, true},
                          {"dark", otherDark, true}};
    for (const Case& c : cases)
        EXPECT_EQ(shouldRepaint(c.next, base), c.repaint) << c.what;
    EXPECT_TRUE(shouldRepaint(base, nanT));
}

TEST(ParticleLayout, SameLayoutEveryCallAndSharedSeedsSharePrefix) {
    // Held by reference while another table is requested below, so adding a table to the cache
    // must not move the ones already in it.
    const QList<BackdropParticle>& aurora = particleLayout(1, 22);
    // Equal addresses prove that the second call returned the stored table and did not build an
    // equal one.
    EXPECT_EQ(&aurora, &particleLayout(1, 22));
    const QList<BackdropParticle>& bubbles = particleLayout(1, 26);
    ASSERT_EQ(aurora.size(), 22);
    ASSERT_EQ(bubbles.size(), 26);
    // Particles are generated one after another from the seed, so asking for 26 gives the same
    // first 22 and then four more.
    for (int i = 0; i < 22; ++i)
        EXPECT_EQ(aurora[i], bubbles[i]) << i;
    // Speeds run from 1 to 3 and serve directly as the index, so slot 0 stays unused. The
    // assertions ahead of the increment keep that index inside the array.
    int speeds[4] = {0, 0, 0, 0};
    for (const BackdropParticle& p : particleLayout(7, 80)) {
        // The range includes 0 but not 1. The rule matters for values taken as a fraction of the
        // area, where 1 would be the same place as 0 after a wrap.
        for (double v : {p.x, p.y, p.size, p.phase}) {
            EXPECT_GE(v, 0.0);
            EXPECT_LT(v, 1.0);
        }
        ASSERT_GE(p.speed, 1);
        ASSERT_LE(p.speed, 3);
        ++speeds[p.speed];
    }
    // A generator that never gave one of the speeds would still pass the range checks, so each
    // speed must occur among the 80 drops.
    EXPECT_GT(speeds[1], 0);
    EXPECT_GT(speeds[2], 0);
    EXPECT_GT(speeds[3], 0);
}

TEST(ParticleLayout, GeneratorIsPinned) {
    // Layouts must not move between builds or toolchains.
    BackdropRandom rng(1);
    // The first two raw outputs for seed 1, compared as exact integers. Any change to the
    // arithmetic of the generator shows here before it shows as shifted pictures.
    EXPECT_EQ(rng.next(), 0x910a2dec89025cc1ull);
    EXPECT_EQ(rng.next(), 0xbeeb8da1658eec67ull);
    const BackdropParticle& first = particleLayout(2, 70).front();
    BackdropRandom again(2);
    // Also fixes the order of the draws: x takes the first number and y the second. Swapping them
    // would move every particle although the generator is unchanged.
    EXPECT_DOUBLE_EQ(first.x, again.nextDouble());
    EXPECT_DOUBLE_EQ(first.y, again.nextDouble());
}

TEST(GlyphLayout, CachedPerTextSizeAndColourAndEmptiedPastTheLimit) {
    const QColor white(Qt::white);
    // The comparisons below are between the returned handles, so equality means the same cache
    // entry and not just an equal layout.
    auto a = glyphLayout(QStringLiteral("∫"), 18.4, white);
    EXPECT_EQ(a, glyphLayout(QStringLiteral("∫"), 17.6, white)); // both round to 18
    EXPECT_NE(a, glyphLayout(QStringLiteral("∫"), 18.4, QColor(Qt::red)));
    EXPECT_EQ(a->fontSize, 18);
    EXPECT_FALSE(a->image.isNull());

    int n = 0;
    // The loop runs on the cache size and not on a count, because earlier calls have left entries
    // behind. Each text is new ("g0", "g1", ...), so each call adds one. It ends only because the
    // cache may go one past the limit; if it were emptied on reaching the limit, this would never
    // finish.
    while (glyphCacheSize() <= kGlyphCacheLimit)
        glyphLayout(QStringLiteral("g%1").arg(n++), 12, white);
    // The size is checked before an entry is added. At exactly the limit another one still goes
    // in, and the next new entry finds the cache over the limit and clears it.
    EXPECT_EQ(glyphCacheSize(), kGlyphCacheLimit + 1);
    glyphLayout(QStringLiteral("∑"), 12, white);
    EXPECT_EQ(glyphCacheSize(), 1); // emptied first, then the new entry
}

class BackdropQml : public ::testing::Test {
protected:
    test::QmlHarness harness{640, 360};
};

const QByteArray kHost = R"(import QtQuick
import Zelvora.Motion
BackdropHost { objectName: "host"; style: 11; fps: 30 })";

// Read at every frame, and waited for by what is shown, never by a fixed time: a busy
// machine draws fewer frames of the fade, never other ones.
TEST_F(BackdropQml, StyleChangeCrossFadesBothLayersTogetherOver700Ms) {
    QQuickItem* host = harness.load(kHost);
    ASSERT_TRUE(host);
    // The item that holds one child per visible backdrop: a single one at rest, two during a fade.
    QQuickItem* layers = harness.find(QStringLiteral("backdropLayers"));
    // Gives up after 20 seconds so that a fade which never ends fails the test and does not hang
    // it. The condition is asked once more at the end, which also counts a success during the last
    // settle.
    const auto waitFor = [&](const std::function<bool()>& done) {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < 20000)
            harness.settle(10);
        return done();
    };
    // The first backdrop must be alone and fully opaque before the change, otherwise its own
    // appearance would be mixed into the measured fade.
    ASSERT_TRUE(waitFor(
        [&] { return layers->childItems().size() == 1 && layers->childItems()[0]->opacity() == 1.0; }));
    QQuickItem* old = layers->childItems()[0];
    QList<QPair<double, double>> frames;
    // afterAnimating comes once per frame, after the animations have moved on and before the scene
    // is drawn, so both opacities belong to the same frame.
    const QMetaObject::Connection sampling =
        QObject::connect(&harness.window(), &QQuickWindow::afterAnimating, [&] {
            const QList<QQuickItem*> both = layers->childItems();
            if (both.size() == 2)
                frames.append({both[0]->opacity(), both[1]->opacity()});
        });
    // Started before the style changes, so the measured time covers the whole fade.
    QElapsedTimer fading;
    fading.start();
    host->setProperty("style", 8);
    // Checked without waiting: the new layer must exist as soon as the property is set. The old
    // one stays at index 0, below the new one, which is why the samples read as going and then
    // coming.
    ASSERT_EQ(layers->childItems().size(), 2);
    EXPECT_EQ(layers->childItems()[0], old);
    ASSERT_TRUE(waitFor([&] { return layers->childItems().size() == 1; }));
    EXPECT_GE(fading.elapsed(), 650) << "the fade lasts 700 ms (a busy machine only makes it longer)";
    // The handler writes to the local list frames, while the window belongs to the fixture and
    // outlives it, so the connection is cut before the list is read and destroyed.
    QObject::disconnect(sampling);
    EXPECT_DOUBLE_EQ(layers->childItems()[0]->opacity(), 1.0);
    ASSERT_FALSE(frames.isEmpty());
    // The opacities should add up to about 1 in every sampled frame, such as 0.4 and 0.6. Two
    // fades running one after the other would drop to near 0 halfway.
    for (const auto& [going, coming] : std::as_const(frames))
        EXPECT_NEAR(going + coming, 1.0, 0.15) << going << " " << coming;
}

TEST_F(BackdropQml, MotionOffIsAStillPictureAndSwitchesAtOnce) {
    // Set before loading, so that the host never starts a loop or a fade.
    Motion::of(&harness.engine())->setAnimationsEnabled(false);
    QQuickItem* host = harness.load(kHost);
    ASSERT_TRUE(host);
    harness.settle(200);
    QQuickItem* layers = harness.find(QStringLiteral("backdropLayers"));
    auto* canvas = layers->childItems()[0]->findChild<BackdropCanvas*>();
    ASSERT_TRUE(canvas);
    // With motion off the canvas rests at this fixed point of the cycle.
    EXPECT_DOUBLE_EQ(canvas->t(), 0.12);
    // A loop that still ran would repaint during the following 300 ms even if t looked unchanged
    // afterwards.
    const int paints = canvas->paintCount();
    harness.settle(300);
    EXPECT_EQ(canvas->paintCount(), paints);
    host->setProperty("style", 8);
    // Far shorter than the 700 ms fade, so finding a single opaque layer here means that the fade
    // was skipped.
    harness.settle(30);
    ASSERT_EQ(layers->childItems().size(), 1);
    EXPECT_DOUBLE_EQ(layers->childItems()[0]->opacity(), 1.0);
}

TEST_F(BackdropQml, PlaysOnlyWhenAskedAndAdvances) {
    QQuickItem* host = harness.load(kHost);
    ASSERT_TRUE(host);
    harness.settle(100);
    auto* loop = harness.find<LoopingAnimation>(QString());
    ASSERT_TRUE(loop);
    EXPECT_TRUE(loop->running());
    const double before = loop->value();
    harness.settle(300);
    // Holds only while the cycle does not wrap from 1 to 0 during the wait, so the period of the
    // backdrop has to stay well above these few hundred milliseconds.
    EXPECT_GT(loop->value(), before);
    host->setProperty("playing", false);
    // Stopping must take effect with the property change itself, before any events are processed.
    EXPECT_FALSE(loop->running());
    const double paused = loop->value();
    harness.settle(200);
    EXPECT_DOUBLE_EQ(loop->value(), paused);
}

// A covered subtree: every looping driver below the mute stops, on the
// timer and on the ticker, also one created while muted, and picks up again
// where it stood.
TEST(LoopingMute, MutedAncestorStopsEveryDriverBelowIt) {
    test::QmlHarness harness{320, 240};
    // The muted item is two levels above the loops, so the mute has to reach through an ordinary
    // item in between. The loop named outside is a sibling of the muted item and serves as the
    // control.
    QQuickItem* root = harness.load(R"(import QtQuick
import Zelvora.Motion
Item {
    property bool covered: false
    property bool late: false
    Item {
        Muting.muted: covered
        Item {
            LoopingAnimation { objectName: "timer"; period: 1000; fps: 30; holdAt: 1.0; playing: true }
            LoopingAnimation { objectName: "ticker"; period: 1000; fps: 60; holdAt: 1.0; playing: true }
            Loader {
                active: late
                sourceComponent: LoopingAnimation { objectName: "late"; period: 1000; fps: 60; holdAt: 1.0; playing: true }
            }
        }
    }
    LoopingAnimation { objectName: "outside"; period: 1000; fps: 30; holdAt: 1.0; playing: true }
})");
    ASSERT_TRUE(root);
    harness.settle(100);
    auto* timer = harness.find<LoopingAnimation>(QStringLiteral("timer"));
    auto* ticker = harness.find<LoopingAnimation>(QStringLiteral("ticker"));
    auto* outside = harness.find<LoopingAnimation>(QStringLiteral("outside"));
    ASSERT_TRUE(timer && ticker && outside);
    EXPECT_TRUE(timer->running());
    EXPECT_TRUE(ticker->running());

    root->setProperty("covered", true);
    // Read straight after the property change, so the mute must pass down the tree at once. The
    // loops keep playing set to true throughout; only running changes.
    EXPECT_FALSE(timer->running());
    EXPECT_FALSE(ticker->running());
    EXPECT_TRUE(outside->running());
    // Creates a loop below an ancestor that is already muted. It gets no change signal from the
    // mute, so it has to look up the state when it is created.
    root->setProperty("late", true);
    harness.settle(50);
    auto* late = harness.find<LoopingAnimation>(QStringLiteral("late"));
    ASSERT_TRUE(late);
    EXPECT_FALSE(late->running());
    const double held = ticker->value();
    harness.settle(200);
    EXPECT_DOUBLE_EQ(ticker->value(), held);

    root->setProperty("covered", false);
    EXPECT_TRUE(timer->running());
    EXPECT_TRUE(ticker->running());
    // The late loop has not run before, so leaving the mute is what starts it for the first time.
    EXPECT_TRUE(late->running());
    harness.settle(100);
    // 100 ms are about 0.1 of the 1000 ms period, so the value should land slightly above the held
    // one.
    EXPECT_GT(ticker->value(), held);
    EXPECT_LT(ticker->value(), held + 0.5); // continued, no jump
}

} // namespace
} // namespace zv
