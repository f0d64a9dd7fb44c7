/*
 * Checks the moving sprites of every backdrop style, first as plain data and then as pixels.
 * backdropLayer turns a frame (style, cycle position t, colours, dark flag) and an area into a
 * list of sprites, and most tests read that list with no window involved. The order of the list
 * matters to them: a sprite's index selects its colour and pairs it with other sprites. The font
 * tests ask whether the glyphs can be drawn at all. The picture tests render a BackdropCanvas in a
 * window and hold it against paintBackdrop or against its own image cache, and the last test
 * drives looping animations through minimise, hide and show.
 */
#include "core/motion/backdrop_canvas.h"
#include "core/motion/backdrop_layers.h"
#include "core/motion/backdrop_painter.h"
#include "core/motion/looping_animation.h"
#include "core_ui/qml_harness.h"
#include "support/wait_until.h"

#include <QFontInfo>
#include <QPainter>
#include <QRawFont>

#include <gtest/gtest.h>

#include <cmath>

namespace zv {
namespace {

// Four different colours, so that a sprite which takes its colour from the wrong index fails the
// comparison.
const BackdropColors kColors = {QColor("#4f46e5"), QColor("#9333ea"), QColor("#7b5266"), QColor("#3a2fbf")};

// Every frame gets the same palette, which leaves style, t and the dark flag as the only inputs
// that vary between tests.
BackdropFrame frameOf(BackdropStyle style, double t, bool dark = false) {
    return {style, t, kColors, dark};
}

std::vector<BackdropSprite> layer(BackdropStyle style, double t, bool dark = false,
                                  QSizeF size = {1280, 720}) {
    return backdropLayer(frameOf(style, t, dark), size);
}

// Only the particles' sprites, e.g. fireflies give a halo and a core each.
std::vector<BackdropSprite> withShape(const std::vector<BackdropSprite>& all, SpriteShape shape) {
    // The order of the input is kept, so entry i of one filtered list can be matched with entry i
    // of another, as the firefly test does with halos and cores.
    std::vector<BackdropSprite> out;
    for (const BackdropSprite& s : all)
        if (s.shape == shape)
            out.push_back(s);
    return out;
}

TEST(BackdropLayers, EveryStyleWrapsSeamlesslyFromOneBackToZero) {
    const QSizeF size(1280, 720);
    // The loop counter is cast to the style, so this relies on the styles being numbered from 0
    // without gaps.
    for (int i = 0; i < kBackdropStyleCount; ++i) {
        const auto style = BackdropStyle(i);
        for (bool dark : {false, true}) {
            const auto start = layer(style, 0.0, dark, size);
            // Just short of 1 rather than 1 itself, so the test sees the last moment before the
            // wrap. The step left is tiny: a particle that crosses 1280 px three times in a cycle
            // is still 3 * 1280 * 1e-9 = 0.00000384 px away from its start, well inside the 1e-4
            // allowed below.
            const auto end = layer(style, 1.0 - 1e-9, dark, size);
            ASSERT_FALSE(start.empty()) << i;
            // A hard stop, because the loop below indexes both lists with the same k.
            ASSERT_EQ(start.size(), end.size()) << i;
            for (std::size_t k = 0; k < start.size(); ++k) {
                const BackdropSprite& a = start[k];
                const BackdropSprite& b = end[k];
                // Matching positions alone would not make a seamless wrap, so both ends must also
                // agree on the key of the image that is drawn there.
                ASSERT_EQ(spriteKey(a, 1), spriteKey(b, 1)) << i << " sprite " << k;
                // Matrices are compared instead of angles, because a sprite that has made a full
                // turn has another angle but the same matrix.
                const QTransform ma = spriteTransform(a), mb = spriteTransform(b);
                double dx = ma.dx() - mb.dx();
                if (a.shape == SpriteShape::WaveEdge) { // the strip repeats every period
                    const double period = waveBand(a.glyph, size).period;
                    // std::remainder gives the signed distance to the nearest multiple of the
                    // period. With a period of 400, a shift of 399.99999 becomes -0.00001 and
                    // passes, where std::fmod would leave 399.99999.
                    dx = std::remainder(dx, period);
                }
                EXPECT_NEAR(dx, 0, 1e-4) << i << " sprite " << k;
                EXPECT_NEAR(ma.dy(), mb.dy(), 1e-4) << i << " sprite " << k;
                // Scale, turn and opacity are small plain numbers and not pixels, hence the
                // tighter tolerance. Only the first pair spells out its type; the braced ones
                // after it take theirs from it.
                for (auto [x, y] : {std::pair{ma.m11(), mb.m11()},
                                    {ma.m12(), mb.m12()},
                                    {ma.m21(), mb.m21()},
                                    {ma.m22(), mb.m22()},
                                    {a.opacity, b.opacity}})
                    EXPECT_NEAR(x, y, 1e-5) << i << " sprite " << k;
            }
        }
    }
    // The sprites of the waves carry only a placement, so the crest outline itself is checked
    // separately for each of the four waves. Only y is compared, since the points sit at fixed x
    // steps and the phase moves them up and down.
    for (int j = 0; j < 4; ++j) {
        const QPolygonF a = wavePath(j, 0.0, size), b = wavePath(j, 1.0 - 1e-9, size);
        ASSERT_EQ(a.size(), b.size());
        for (int k = 0; k < a.size(); ++k)
            EXPECT_NEAR(a[k].y(), b[k].y(), 1e-4) << j << " point " << k;
    }
}

TEST(BackdropLayers, NothingForAnEmptyArea) {
    for (int i = 0; i < kBackdropStyleCount; ++i) {
        // One zero side is enough to give an empty list, whichever side it is and whatever the
        // style.
        EXPECT_TRUE(backdropLayer(frameOf(BackdropStyle(i), 0.3), QSizeF(1280, 0)).empty()) << i;
        EXPECT_TRUE(backdropLayer(frameOf(BackdropStyle(i), 0.3), QSizeF(0, 720)).empty()) << i;
    }
}

TEST(BackdropLayers, AStarOfSizeExactlyPointEightFiveIsADot) {
    // A hand-made table replaces the seeded one, which puts sizes exactly on and next to the
    // limit. Fields that are not set keep their defaults.
    QList<BackdropParticle> ps(3);
    ps[0].size = 0.85;
    // The smallest double above 0.85. It must already be a sparkle, which pins the comparison as
    // "up to and including 0.85 is a dot".
    ps[1].size = std::nextafter(0.85, 1.0);
    ps[2].size = 0.2;
    const auto sprites = backdropLayer(frameOf(BackdropStyle::Stars, 0.0), QSizeF(400, 300), &ps);
    ASSERT_EQ(sprites.size(), 3u);
    EXPECT_EQ(sprites[0].shape, SpriteShape::Disc);
    // The dot's size grows with the particle: 0.85 * 1.6 + 0.8 = 2.16.
    EXPECT_DOUBLE_EQ(sprites[0].size, 0.85 * 1.6 + 0.8);
    EXPECT_EQ(sprites[1].shape, SpriteShape::Sparkle);
    // phase 0, t 0: b = 0.5, so the arm is 6 and the light alpha 0.12 + 0.35 b.
    EXPECT_DOUBLE_EQ(sprites[1].size, 6.0);
    // With b = 0.5 this is 0.12 + 0.175 = 0.295. The tolerance leaves room for the rounding of a
    // stored colour.
    EXPECT_NEAR(sprites[1].alpha(), 0.12 + 0.35 * 0.5, 1e-3);
    EXPECT_EQ(sprites[2].shape, SpriteShape::Disc);
}

TEST(BackdropLayers, WavesNarrowerThanTheStepStillHaveTwoCrestPoints) {
    // The crest is sampled every 8 px and runs past the right edge. A width of 5 therefore gives
    // crest points at 0 and 8, which with the two bottom corners makes four points; a single crest
    // point would leave no line to draw.
    const QPolygonF path = wavePath(0, 0.0, QSizeF(5, 100));
    ASSERT_EQ(path.size(), 4);
    EXPECT_EQ(path[0], QPointF(0, 100));
    EXPECT_DOUBLE_EQ(path[1].x(), 0);
    EXPECT_DOUBLE_EQ(path[2].x(), 8);
    EXPECT_EQ(path[3], QPointF(5, 100));
    // A width that is an exact multiple of the step still gets one point beyond the edge, so 16 px
    // needs four crest points and not three.
    const QPolygonF wide = wavePath(3, 0.25, QSizeF(16, 100));
    EXPECT_EQ(wide.size(), 2 + 4); // X = 0, 8, 16, 24
    // Point 2 is the crest at X = 8, half of the width, hence 0.5 * 3 for a wave with three
    // periods across. The phase is 1.5 - 1.75 = -0.25 of a turn, its sine is -1, and y comes to 88
    // - 6.5 = 81.5.
    EXPECT_NEAR(wide[2].y(), 88 + 6.5 * std::sin(2 * M_PI * (0.5 * 3 - 7 * 0.25)), 1e-9);
    // The scene graph's strips for such an area exist and are not empty.
    for (const BackdropSprite& s : layer(BackdropStyle::Waves, 0.4, false, QSizeF(5, 100)))
        EXPECT_FALSE(spriteImage(s, 1).image.isNull());
}

TEST(BackdropLayers, WaveColoursAndAlphas) {
    for (bool dark : {false, true}) {
        const auto edges = withShape(layer(BackdropStyle::Waves, 0.1, dark), SpriteShape::WaveEdge);
        ASSERT_EQ(edges.size(), 4u);
        for (int j = 0; j < 4; ++j) {
            // rgb() reports the colour as opaque, so this compares the hue alone and the alpha
            // needs its own check.
            EXPECT_EQ(edges[j].color.rgb(), kColors[j].rgb());
            // Rounding an alpha to one of 255 steps moves it by at most 0.00196, so 0.003 accepts
            // that and still tells 0.10 from 0.16.
            EXPECT_NEAR(edges[j].alpha(), dark ? 0.16 : 0.10, 0.003);
        }
    }
}

TEST(BackdropLayers, FireflyConfettiAndHeartColoursByIndexAndTheme) {
    const QColor firefly("#FFD166");
    for (bool dark : {false, true}) {
        // One firefly yields a Glow and a Disc. After filtering, both lists run in particle order,
        // so index i means the same firefly in each.
        const auto all = layer(BackdropStyle::Fireflies, 0.3, dark);
        const auto halos = withShape(all, SpriteShape::Glow);
        const auto cores = withShape(all, SpriteShape::Disc);
        ASSERT_EQ(halos.size(), 28u);
        ASSERT_EQ(cores.size(), 28u);
        for (int i = 0; i < 28; ++i) {
            // On dark, the whole swarm shares one yellow; on light, the palette repeats every
            // four, so firefly 5 has colour 1.
            const QColor want = dark ? firefly : kColors[i % 4];
            EXPECT_EQ(halos[i].color.rgb(), want.rgb()) << i;
            EXPECT_EQ(cores[i].color.rgb(), want.rgb()) << i;
            EXPECT_EQ(halos[i].pos, cores[i].pos);
        }
    }
    struct Case {
        BackdropStyle style;
        int index;
        QColor colour;
    };
    // Confetti repeats its four colours: piece 4 looks like piece 0, and the last piece, 41, has
    // 41 % 4 = 1 and so palette colour 1. Hearts follow another pattern, as heart 4 has the colour
    // of heart 1 and not of heart 0, while heart 3 takes palette colour 3.
    const Case cases[] = {
        {BackdropStyle::Confetti, 0, QColor("#F472B6")}, {BackdropStyle::Confetti, 1, kColors[1]},
        {BackdropStyle::Confetti, 2, QColor("#34D399")}, {BackdropStyle::Confetti, 3, kColors[3]},
        {BackdropStyle::Confetti, 4, QColor("#F472B6")}, {BackdropStyle::Confetti, 41, kColors[1]},
        {BackdropStyle::Hearts, 0, kColors[0]},          {BackdropStyle::Hearts, 1, QColor("#FB7185")},
        {BackdropStyle::Hearts, 2, QColor("#E879F9")},   {BackdropStyle::Hearts, 3, kColors[3]},
        {BackdropStyle::Hearts, 4, QColor("#FB7185")},
    };
    for (bool dark : {false, true}) {
        for (const Case& c : cases) {
            const auto sprites = layer(c.style, 0.6, dark);
            // at() throws when the layer is shorter than expected, where operator[] would read
            // past the end.
            const BackdropSprite& s = sprites.at(std::size_t(c.index));
            EXPECT_EQ(s.color.rgb(), c.colour.rgb()) << int(c.style) << " " << c.index;
            const double alpha =
                c.style == BackdropStyle::Confetti ? (dark ? 0.55 : 0.45) : (dark ? 0.40 : 0.32);
            EXPECT_NEAR(s.alpha(), alpha, 0.003);
        }
    }
}

TEST(BackdropLayers, BubbleOutlineAndHighlightAlphas) {
    struct Case {
        bool dark;
        QColor outline;
        double outlineAlpha, highlightAlpha;
    };
    // A bubble carries two colours in one sprite: color for the outline, which follows the theme,
    // and color2 for the highlight, which stays white and changes only its alpha.
    for (const Case& c : {Case{true, Qt::white, 0.22, 0.35}, Case{false, kColors[0], 0.25, 0.6}}) {
        const auto sprites = layer(BackdropStyle::Bubbles, 0.5, c.dark);
        ASSERT_EQ(sprites.size(), 26u);
        for (const BackdropSprite& s : sprites) {
            EXPECT_EQ(s.shape, SpriteShape::Bubble);
            EXPECT_EQ(s.color.rgb(), c.outline.rgb());
            EXPECT_NEAR(s.alpha(), c.outlineAlpha, 0.003);
            EXPECT_EQ(s.color2.rgb(), QColor(Qt::white).rgb());
            EXPECT_NEAR(s.color2.alphaF(), c.highlightAlpha, 0.003);
        }
        // The first 22 bubbles rise along the aurora's dots.
        const auto dots = layer(BackdropStyle::Aurora, 0.5, c.dark);
        // Both styles draw their particles from seed 1, so the longer table begins with the
        // shorter one. Bubble 5 and dot 5 are then the same particle and must share x at the same
        // t.
        ASSERT_EQ(dots.size(), 22u);
        EXPECT_DOUBLE_EQ(dots[5].pos.x(), sprites[5].pos.x());
    }
}

TEST(BackdropLayers, NetworkLinksOnlyNodesCloserThanTheReach) {
    // 1024 × 1024: the reach 0.28 × 1024 and the node positions are exact.
    const QSizeF size(1024, 1024);
    // Only the place is set; the remaining fields keep their defaults, and t is 0 wherever these
    // nodes are used.
    auto node = [](double x, double y) {
        BackdropParticle p;
        p.x = x;
        p.y = y;
        return p;
    };
    // The expected link counts also show that a pair is joined once and not once from each end:
    // two nodes on one point give 1 link. The reach is 0.28 * 1024 = 286.72 px and the comparison
    // is strict, so nodes exactly that far apart stay unlinked. In the last case the close pair is
    // 0.02 * 1024 = 20.48 px apart.
    struct Case {
        const char* what;
        QList<BackdropParticle> nodes;
        int links;
    };
    const Case cases[] = {
        {"exactly the reach apart", {node(0.0, 0.5), node(0.28, 0.5)}, 0},
        {"just inside the reach", {node(0.0, 0.5), node(std::nextafter(0.28, 0.0), 0.5)}, 1},
        {"at the same point", {node(0.4, 0.4), node(0.4, 0.4)}, 1},
        {"three, two close", {node(0.1, 0.1), node(0.9, 0.9), node(0.12, 0.1)}, 1},
    };
    for (bool dark : {false, true}) {
        for (const Case& c : cases) {
            const auto sprites = backdropLayer(frameOf(BackdropStyle::Network, 0.0, dark), size, &c.nodes);
            const auto links = withShape(sprites, SpriteShape::Link);
            ASSERT_EQ(int(links.size()), c.links) << c.what;
            ASSERT_EQ(withShape(sprites, SpriteShape::Disc).size(), std::size_t(c.nodes.size()));
            // Links first, nodes over them.
            EXPECT_EQ(sprites.back().shape, SpriteShape::Disc);
            // The text is wrapped in a QByteArray because == on two char pointers would compare
            // addresses. At zero distance the link has size 0 and its alpha is a plain constant
            // for each theme.
            if (QByteArray(c.what) == "at the same point") {
                EXPECT_NEAR(links[0].alpha(), dark ? 0.30 : 0.25, 0.003);
                EXPECT_EQ(links[0].color.rgb(), (dark ? QColor(Qt::white) : kColors[0]).rgb());
                EXPECT_DOUBLE_EQ(links[0].size, 0.0);
            }
        }
    }
    // Without a table of its own the style falls back to its seeded nodes, 30 of them, coloured by
    // index.
    const auto nodes = withShape(layer(BackdropStyle::Network, 0.2, true), SpriteShape::Disc);
    ASSERT_EQ(nodes.size(), 30u);
    EXPECT_EQ(nodes[3].color.rgb(), kColors[3].rgb());
    EXPECT_NEAR(nodes[3].alpha(), 0.70, 0.003);
}

// With eighteen glyphs in the cycle, sprites 18 and 19 land on 18 % 18 = 0 and 19 % 18 = 1, and
// these are the only two of the 20 that start over.
TEST(BackdropLayers, FormulaGlyphsRepeatAfterEighteen) {
    const auto sprites = layer(BackdropStyle::Formulas, 0.25);
    ASSERT_EQ(sprites.size(), 20u);
    EXPECT_EQ(formulaGlyph(sprites[18].glyph), QStringLiteral("π"));
    EXPECT_EQ(formulaGlyph(sprites[19].glyph), QStringLiteral("∑"));
    EXPECT_EQ(formulaGlyph(sprites[13].glyph), QStringLiteral("eˣ"));
    for (const BackdropSprite& s : sprites) {
        EXPECT_EQ(s.size, std::round(s.size)); // whole font sizes, as cached
        EXPECT_NEAR(s.alpha(), 0.30, 0.003);
        EXPECT_LE(std::abs(s.rotation), 0.25);
    }
}

// Seed and count together identify a particle table, so changing either moves a style's whole
// picture. The sprite count equals the particle count except for fireflies, where 28 particles
// give 56 sprites.
TEST(BackdropLayers, ParticleTableOfEveryStyle) {
    struct Case {
        BackdropStyle style;
        int seed, count;
        std::size_t sprites;
    };
    const Case cases[] = {
        {BackdropStyle::Aurora, 1, 22, 22},    {BackdropStyle::Bubbles, 1, 26, 26},
        {BackdropStyle::Stars, 2, 70, 70},     {BackdropStyle::Snow, 3, 60, 60},
        {BackdropStyle::Fireflies, 4, 28, 56}, {BackdropStyle::Confetti, 5, 42, 42},
        {BackdropStyle::Shapes, 6, 16, 16},    {BackdropStyle::Rain, 7, 80, 80},
        {BackdropStyle::Hearts, 8, 22, 22},    {BackdropStyle::Formulas, 9, 20, 20},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(particleLayoutKey(c.style).seed, c.seed);
        EXPECT_EQ(particleLayoutKey(c.style).count, c.count);
        EXPECT_EQ(layer(c.style, 0.7).size(), c.sprites) << int(c.style);
    }
    // Waves use no particles at all. The network is pinned by its key only, because its number of
    // sprites depends on how many nodes happen to be close enough for a link.
    EXPECT_EQ(particleLayoutKey(BackdropStyle::Waves).count, 0);
    EXPECT_EQ(particleLayoutKey(BackdropStyle::Network).seed, 10);
    EXPECT_EQ(particleLayoutKey(BackdropStyle::Network).count, 30);
}

// A QRawFont stands for one physical font without the fallback fonts that normal text drawing
// would use, so a glyph borrowed from elsewhere does not count. toUcs4 joins surrogate pairs: 👋 is
// two UTF-16 units but one character to look up. The final isValid() decides the result for empty
// text.
bool fontHasAll(const QFont& font, const QString& text) {
    const QRawFont raw = QRawFont::fromFont(font);
    for (char32_t c : text.toUcs4())
        if (!raw.supportsCharacter(c))
            return false;
    return raw.isValid();
}

TEST(BackdropFonts, TheFormulaFontHasEveryGlyph) {
    // The layout is made only to obtain the font that formula drawing really uses. QFontInfo then
    // reports the family that was resolved, which differs from the requested one when a substitute
    // was chosen.
    const auto layout = glyphLayout(formulaGlyph(0), 20, Qt::white);
    EXPECT_EQ(QFontInfo(layout->font).family(), QString::fromLatin1(kFormulaFontFamily));
    for (int i = 0; i < kFormulaGlyphCount; ++i)
        EXPECT_TRUE(fontHasAll(layout->font, formulaGlyph(i))) << formulaGlyph(i).toStdString();
}

TEST(BackdropFonts, TheEmojiFontHasTheEmojiOfTheScreens) {
    QFont emoji(QStringLiteral("Noto Color Emoji"));
    // A QFont accepts any family name, so the resolved family must be confirmed first; otherwise
    // the loop would test a replacement font.
    ASSERT_EQ(QFontInfo(emoji).family(), QStringLiteral("Noto Color Emoji"));
    // The greeting hand, the thread placeholder, the up-to-date note, the
    // plan and analysis results, the grade levels, the draft timetable
    // warning and the new-grade notice.
    for (const char* e : {"👋", "👍", "🎉", "🏆", "🎖", "⚠", "📝", "✔"})
        EXPECT_TRUE(fontHasAll(emoji, QString::fromUtf8(e))) << e;
    // The plain symbols beside them come from the formula font.
    QFont symbols(QString::fromLatin1(kFormulaFontFamily));
    for (const char* s : {"✦", "✎", "✓"})
        EXPECT_TRUE(fontHasAll(symbols, QString::fromUtf8(s))) << s;
}

// The scene graph draws what the painter reference draws.
class BackdropCanvasPicture : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so each starts with a fresh window of this
    // size.
    test::QmlHarness harness{480, 270};
};

TEST_F(BackdropCanvasPicture, SceneGraphMatchesThePainterForEveryStyle) {
    // The same size as the harness window, so the grabbed picture and the reference cover the same
    // pixels. That holds for a device pixel ratio of 1, and the size assertion below stops the
    // test otherwise.
    const QSize size(480, 270);
    auto* canvas = new BackdropCanvas(harness.window().contentItem());
    canvas->setSize(size);
    canvas->setColors({kColors.begin(), kColors.end()});
    // The sprites are translucent, so both pictures need the same background: white here and white
    // in the reference image.
    harness.window().setColor(Qt::white);
    harness.window().show();
    for (bool dark : {false, true}) {
        canvas->setDark(dark);
        for (int i = 0; i < kBackdropStyleCount; ++i) {
            canvas->setStyle(i);
            canvas->setT(0.37);
            // grabWindow renders the current state before it returns, so all setters have to come
            // first. The conversion gives both images the same 32-bit pixels, which the scan lines
            // are later read as.
            const QImage got = harness.window().grabWindow().convertToFormat(QImage::Format_RGB32);
            QImage want(size, QImage::Format_RGB32);
            want.fill(Qt::white);
            {
                // The painter lives in its own block so that it has finished with the image before
                // its pixels are read.
                QPainter p(&want);
                paintBackdrop(p, frameOf(BackdropStyle(i), 0.37, dark), QSizeF(size));
            }
            ASSERT_EQ(got.size(), want.size());
            double sum = 0;
            int far = 0;
            for (int y = 0; y < size.height(); ++y) {
                const QRgb* a = reinterpret_cast<const QRgb*>(got.constScanLine(y));
                const QRgb* b = reinterpret_cast<const QRgb*>(want.constScanLine(y));
                for (int x = 0; x < size.width(); ++x) {
                    // The channel that is furthest off stands for the pixel, so a pure shift in
                    // blue counts as much as a shift in all three.
                    const int d =
                        std::max({std::abs(qRed(a[x]) - qRed(b[x])), std::abs(qGreen(a[x]) - qGreen(b[x])),
                                  std::abs(qBlue(a[x]) - qBlue(b[x]))});
                    sum += d;
                    far += d > 24;
                }
            }
            // The two limits catch different faults. A picture that is off by 10 everywhere has no
            // far pixel but a mean of 10; a small shape in the wrong place hardly moves the mean
            // but adds far pixels, of which fewer than 480 * 270 / 100 = 1296 are allowed.
            const double mean = sum / (size.width() * size.height());
            EXPECT_LT(mean, 1.0) << "style " << i << " dark " << dark;
            // Glyphs turned as images differ from text drawn turned at a few edge pixels.
            EXPECT_LT(far, size.width() * size.height() / 100) << "style " << i << " dark " << dark;
        }
    }
}

TEST_F(BackdropCanvasPicture, ASteadyAnimationKeepsItsNodesAndTextures) {
    auto* canvas = new BackdropCanvas(harness.window().contentItem());
    canvas->setSize(QSizeF(480, 270));
    canvas->setColors({kColors.begin(), kColors.end()});
    canvas->setStyle(int(BackdropStyle::Shapes));
    harness.window().show();
    canvas->setT(0.1);
    harness.window().grabWindow();
    // Taken after the first frame, when the images of this style exist. The count may include
    // images left by other tests, so only a change in it says anything.
    const int before = spriteImageCacheSize();
    for (int k = 1; k <= 10; ++k) {
        // Each step changes t a little, which calls for a new paint. If an image key contained the
        // position or the turn, these ten steps would add images to the cache.
        canvas->setT(0.1 + k / 3600.0);
        harness.window().grabWindow();
    }
    EXPECT_EQ(spriteImageCacheSize(), before);
    // One paint for the first grab and one for each of the ten steps; the setters before the first
    // grab share a single paint.
    EXPECT_EQ(canvas->paintCount(), 11);
}

// Nothing moves while the window is off the screen; it moves again at once.
TEST(LoopingExposure, StopsWhileTheWindowIsHiddenOrMinimisedAndResumes) {
    test::QmlHarness harness{320, 240};
    // The two loops differ only in name and frame rate, 60 and 30 fps, so both rates go through
    // the same checks.
    QQuickItem* root = harness.load(R"(import QtQuick
import Zelvora.Motion
Item {
    LoopingAnimation { objectName: "ticker"; period: 1000; fps: 60; holdAt: 1.0; playing: true }
    LoopingAnimation { objectName: "timer"; period: 1000; fps: 30; holdAt: 1.0; playing: true }
})");
    ASSERT_TRUE(root);
    auto* ticker = harness.find<LoopingAnimation>(QStringLiteral("ticker"));
    auto* timer = harness.find<LoopingAnimation>(QStringLiteral("timer"));
    QQuickWindow& window = harness.window();
    // Exposure arrives asynchronously after show, and a loop counts as running only once the
    // window is on the screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, int(test::kWaitLimit.count())));
    harness.settle(50);
    EXPECT_TRUE(ticker->running());
    EXPECT_TRUE(timer->running());

    window.showMinimized();
    ASSERT_TRUE(test::waitUntil([&] { return window.visibility() == QWindow::Minimized; }));
    EXPECT_FALSE(ticker->running());
    EXPECT_FALSE(timer->running());
    // A loop still running would advance by about a tenth of its 1000 ms period during the wait,
    // so an unchanged value shows that it really stands still.
    const double held = ticker->value();
    harness.settle(100);
    EXPECT_DOUBLE_EQ(ticker->value(), held);

    window.showNormal();
    ASSERT_TRUE(test::waitUntil([&] { return ticker->running(); }));
    EXPECT_TRUE(timer->running());

    // No wait here, unlike for minimising: hide() must have stopped both loops by the time it
    // returns.
    window.hide();
    EXPECT_FALSE(ticker->running());
    EXPECT_FALSE(timer->running());
    window.show();
    ASSERT_TRUE(test::waitUntil([&] { return ticker->running() && timer->running(); }));
}

} // namespace
} // namespace zv
