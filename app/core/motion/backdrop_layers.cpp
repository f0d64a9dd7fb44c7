/*
 * Works out and paints the moving shapes of each backdrop style. backdropLayer() hands the frame
 * to the function of its style, which turns the time t and a list of particles into sprites; no
 * motion state is kept, so a frame depends on its inputs alone. A sprite has two halves: its look,
 * which paintSprite() draws about the origin at textureSize and spriteKey() identifies, and its
 * placement, which spriteTransform() supplies. spriteImage() caches the look as pixels for the
 * canvas, while paintBackdrop() draws the whole frame straight to a painter. What paintSprite()
 * draws has to fit inside spriteBounds(), since the cached image is cut to it.
 */
#include "core/motion/backdrop_layers.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <bit>
#include <cmath>
#include <numbers>

namespace zv {
namespace {

constexpr double kTau = 2 * std::numbers::pi;

// The fractional part counted upwards, so -0.25 gives 0.75. For a tiny negative v the subtraction
// rounds to exactly 1, which is turned into 0 to keep the result below 1.
double frac(double v) {
    const double f = v - std::floor(v);
    return f >= 1.0 ? 0.0 : f;
}

// Replaces the colour's alpha; it does not multiply it.
QColor withAlpha(QColor c, double a) {
    c.setAlphaF(float(a));
    return c;
}

const QColor kWhite(Qt::white);
const std::array<QColor, 4> kConfetti = {QColor(0xF4, 0x72, 0xB6), QColor(0xFA, 0xCC, 0x15),
                                         QColor(0x34, 0xD3, 0x99), QColor(0x60, 0xA5, 0xFA)};
const std::array<QColor, 3> kHearts = {QColor(0xF4, 0x72, 0xB6), QColor(0xFB, 0x71, 0x85),
                                       QColor(0xE8, 0x79, 0xF9)};
const QColor kDarkRain(0xBF, 0xDB, 0xFE);
const QColor kDarkFirefly(0xFF, 0xD1, 0x66);

// Sprite parameters at which the shapes that grow and shrink are drawn into
// their images; the frame scales them from there.
constexpr double kSparkleArm = 8;
constexpr double kLinkLength = 16;
constexpr double kSolidSide = 4;

// What a style function needs for one frame: the area's width, height and shorter side, the
// particles, and the list to append to. It holds references, so it must not outlive the
// backdropLayer() call that builds it.
struct Ctx {
    const BackdropFrame& f;
    double w, h, s;
    const QList<BackdropParticle>& ps;
    std::vector<BackdropSprite>& out;
    // Wraps in both directions: 5 gives colour 1 and -1 gives colour 3.
    QColor c(int k) const { return f.colors[std::size_t(((k % 4) + 4) % 4)]; }
    QColor light(const QColor& lightColor) const { return f.dark ? kWhite : lightColor; }
    double pick(double dark, double light) const { return f.dark ? dark : light; }
    // The returned reference points into the vector, so it is good only until the next add().
    // textureSize starts equal to size, meaning no scaling; a style that animates the size
    // overrides it with a fixed value, so the cached image can be reused.
    BackdropSprite& add(SpriteShape shape, double size, QColor color, QPointF pos) {
        BackdropSprite& sp = out.emplace_back();
        sp.shape = shape;
        sp.size = size;
        sp.textureSize = size;
        sp.color = color;
        sp.pos = pos;
        return sp;
    }
};

// R is the radius at particle size 1: with R = 20 a particle of size 0.5 gets 11.
void risingDots(Ctx& c, bool outlined, double R) {
    const double t = c.f.t;
    for (const BackdropParticle& p : c.ps) {
        const double pr = t * p.speed + p.phase;
        const double r = p.size * (R - 2) + 2;
        // The centre travels from h + r + 10 to -r - 10, so the jump back to the start happens out
        // of sight: with h = 600 and r = 11, from 621 up to -21. The sway uses pr before frac(),
        // so it does not break at the wrap.
        const QPointF centre(p.x * c.w + std::sin(kTau * 3 * pr) * 14,
                             (1 - frac(pr)) * (2 * r + c.h + 20) - r - 10);
        if (!outlined) {
            c.add(SpriteShape::Disc, r, withAlpha(c.light(c.c(0)), c.pick(0.10, 0.12)), centre);
        } else {
            BackdropSprite& sp =
                c.add(SpriteShape::Bubble, r, withAlpha(c.light(c.c(0)), c.pick(0.22, 0.25)), centre);
            sp.color2 = withAlpha(kWhite, c.pick(0.35, 0.6));
        }
    }
}

void stars(Ctx& c) {
    const double t = c.f.t;
    for (const BackdropParticle& p : c.ps) {
        // The twinkle, between 0 and 1, drives both the opacity and the arm length of a sparkle.
        const double b = std::sin(kTau * (12 * t * p.speed + p.phase)) * 0.5 + 0.5;
        const QColor colour = c.light(c.c(0));
        const double alpha = c.f.dark ? 0.15 + 0.55 * b : 0.12 + 0.35 * b;
        const QPointF centre(p.x * c.w, p.y * c.h);
        BackdropSprite* sp;
        if (p.size > 0.85) {
            sp = &c.add(SpriteShape::Sparkle, 4 * b + 4, withAlpha(colour, 1), centre);
            // The arm varies from 4 to 8 but is drawn at 8, so one image serves the whole twinkle
            // and is only scaled down.
            sp->textureSize = kSparkleArm;
        } else {
            sp = &c.add(SpriteShape::Disc, p.size * 1.6 + 0.8, withAlpha(colour, 1), centre);
        }
        // The changing alpha goes into the sprite's opacity and not its colour. The colour is part
        // of the image key, so a change there would need a new image for every step.
        sp->opacity = alpha;
    }
}

void snow(Ctx& c) {
    const double t = c.f.t;
    const QColor colour = withAlpha(c.light(c.c(0)), c.pick(0.55, 0.28));
    for (const BackdropParticle& p : c.ps) {
        const double r = p.size * 3.5 + 1.5;
        // Runs from -r to h + r as q goes from 0 to 1, so a flake enters and leaves completely
        // hidden.
        const double q = frac(3 * t * p.speed + p.phase);
        c.add(SpriteShape::Disc, r, colour,
              QPointF(p.x * c.w + std::sin(kTau * (8 * t * p.speed + p.phase)) * 20, q * (2 * r + c.h) - r));
    }
}

void waves(Ctx& c) {
    const QSizeF size(c.w, c.h);
    for (int j = 0; j < 4; ++j) {
        // Each band becomes a narrow crest strip and, below it, a plain rectangle, so that only
        // the strip needs an image.
        const WaveBand band = waveBand(j, size);
        const QColor colour = withAlpha(c.c(j), c.pick(0.16, 0.10));
        // The crest repeats every period, so the strip only slides; below it
        // the band is a plain area.
        BackdropSprite& edge =
            c.add(SpriteShape::WaveEdge, 0, colour,
                  QPointF(-frac(band.cycles * c.f.t * band.direction) * band.period, band.top));
        // For a crest, glyph carries the band number and extent the whole area; spriteBounds() and
        // paintSprite() rebuild the band from these two. Both are set before the next add(), which
        // may move the sprite in memory.
        edge.glyph = j;
        edge.extent = size;
        // In a very low area the strip can already reach the bottom: with h = 10 the last band
        // ends at 11, and no rectangle is needed.
        if (band.bottom < c.h) {
            BackdropSprite& body = c.add(SpriteShape::Solid, 0, colour, QPointF(0, band.bottom));
            body.extent = QSizeF(c.w, c.h - band.bottom);
        }
    }
}

void fireflies(Ctx& c) {
    const double t = c.f.t;
    for (int i = 0; i < c.ps.size(); ++i) {
        const BackdropParticle& p = c.ps[i];
        // Drifts about its resting place by up to 7% of each side, 70 pixels in a width of 1000.
        const QPointF centre((p.x + 0.07 * std::sin(kTau * ((p.speed + 1) * t + p.phase))) * c.w,
                             (p.y + 0.07 * std::cos(kTau * ((p.speed + 2) * t + 2 * p.phase))) * c.h);
        const double b = std::sin(kTau * (10 * t * p.speed + p.phase)) * 0.5 + 0.5;
        const QColor colour = c.f.dark ? kDarkFirefly : c.c(i);
        // The glow is added before the core because sprites are drawn in list order.
        c.add(SpriteShape::Glow, p.size * 10 + 8, withAlpha(colour, 1), centre).opacity = 0.15 + 0.45 * b;
        c.add(SpriteShape::Disc, 1.6, withAlpha(colour, 1), centre).opacity = 0.4 + 0.5 * b;
    }
}

void confetti(Ctx& c) {
    const double t = c.f.t;
    for (int i = 0; i < c.ps.size(); ++i) {
        const BackdropParticle& p = c.ps[i];
        // The strip falls from y = -15 to h + 15, which hides the jump when q wraps.
        const double q = frac(2 * t * p.speed + p.phase);
        const double sway = std::sin(kTau * (5 * t * p.speed + p.phase)) * 24;
        const double theta = kTau * (6 * t * p.speed + p.phase);
        const QColor base = i % 2 == 0 ? kConfetti[std::size_t(i % 4)] : c.c(i);
        BackdropSprite& sp = c.add(SpriteShape::Strip, 0, withAlpha(base, c.pick(0.55, 0.45)),
                                   QPointF(p.x * c.w + sway, q * (c.h + 30) - 15));
        sp.rotation = theta;
        // Runs between 1 and -1: the strip narrows to nothing, then widens mirrored, which looks
        // like tumbling.
        sp.scaleX = std::cos(1.5 * theta);
    }
}

void shapes(Ctx& c) {
    static constexpr SpriteShape kinds[4] = {SpriteShape::Triangle, SpriteShape::RoundedSquare,
                                             SpriteShape::Ring, SpriteShape::Plus};
    const double t = c.f.t;
    for (int i = 0; i < c.ps.size(); ++i) {
        const BackdropParticle& p = c.ps[i];
        const double pr = t * p.speed + p.phase;
        const double s = p.size * 22 + 12;
        // Neighbouring particles spin in opposite directions; the phase, added outside the sign,
        // gives the starting angle.
        const double d = i % 2 == 0 ? 1 : -1;
        BackdropSprite& sp =
            c.add(kinds[i % 4], s, withAlpha(c.c(i), c.pick(0.35, 0.28)),
                  QPointF(p.x * c.w + std::sin(kTau * 2 * pr) * 18, (1 - frac(pr)) * (2 * s + c.h) - s));
        sp.rotation = kTau * (3 * t * p.speed * d + p.phase);
    }
}

void rain(Ctx& c) {
    const double t = c.f.t;
    const QColor colour = withAlpha(c.f.dark ? kDarkRain : c.c(0), c.pick(0.30, 0.22));
    for (const BackdropParticle& p : c.ps) {
        const double len = p.size * 18 + 12;
        // The position is the streak's lower end, as paintSprite() draws it upwards from the
        // origin. At y = -len the streak is wholly above the area, and at h + len wholly below.
        const double y = frac(10 * t * p.speed + p.phase) * (2 * len + c.h) - len;
        // Drops shift 30 pixels to the right over the full height, the way the streak leans. The
        // division relies on backdropLayer() having rejected a zero height.
        const double x = p.x * (c.w + 60) - 30 + (y / c.h) * 30;
        c.add(SpriteShape::Streak, len, colour, QPointF(x, y));
    }
}

void hearts(Ctx& c) {
    const double t = c.f.t;
    for (int i = 0; i < c.ps.size(); ++i) {
        const BackdropParticle& p = c.ps[i];
        const double pr = t * p.speed + p.phase;
        const double pulse = std::sin(kTau * (40 * t + p.phase));
        const double rest = p.size * 16 + 10;
        // Beats 8% either way: a resting size of 18 varies between 16.56 and 19.44.
        const double s = rest * (1 + 0.08 * pulse);
        const QColor base = i % 3 == 0 ? c.c(i) : kHearts[std::size_t(i % 3)];
        BackdropSprite& sp =
            c.add(SpriteShape::Heart, s, withAlpha(base, c.pick(0.40, 0.32)),
                  QPointF(p.x * c.w + std::sin(kTau * 3 * pr) * 16, (1 - frac(pr)) * (2 * s + c.h) - s));
        sp.textureSize = rest * 1.08; // the largest it pulses to, so scaling only shrinks
    }
}

void formulas(Ctx& c) {
    const double t = c.f.t;
    for (int i = 0; i < c.ps.size(); ++i) {
        const BackdropParticle& p = c.ps[i];
        const double pr = t * p.speed + p.phase;
        // Sizes are whole pixels, as the glyph cache lays them out.
        BackdropSprite& sp = c.add(
            SpriteShape::Glyph, double(std::lround(p.size * 18 + 16)), withAlpha(c.c(i), c.pick(0.40, 0.30)),
            QPointF(p.x * c.w + std::sin(kTau * 2 * pr) * 14, (1 - frac(pr)) * (c.h + 60) - 30));
        sp.glyph = i % kFormulaGlyphCount;
        sp.rotation = std::sin(kTau * (4 * t * p.speed + p.phase)) * 0.25;
    }
}

void network(Ctx& c) {
    const double t = c.f.t;
    const int n = int(c.ps.size());
    // At most 30 nodes: a fixed buffer keeps the frame free of allocations.
    constexpr int kMaxNodes = 64;
    std::array<QPointF, kMaxNodes> nodes;
    // Particles beyond the buffer would get neither a node nor links.
    const int count = std::min(n, kMaxNodes);
    for (int i = 0; i < count; ++i) {
        const BackdropParticle& p = c.ps[i];
        nodes[std::size_t(i)] = QPointF((p.x + 0.06 * std::sin(kTau * ((p.speed + 1) * t + p.phase))) * c.w,
                                        (p.y + 0.06 * std::cos(kTau * (t * p.speed + 3 * p.phase))) * c.h);
    }
    // Links join nodes closer than 28% of the shorter side, 224 for a side of 800.
    const double reach = 0.28 * c.s;
    const QColor line = withAlpha(c.light(c.c(0)), 1);
    const double strength = c.pick(0.30, 0.25);
    for (int a = 0; a < count; ++a) {
        for (int b = a + 1; b < count; ++b) {
            const QPointF d = nodes[std::size_t(b)] - nodes[std::size_t(a)];
            const double dist = std::hypot(d.x(), d.y());
            // Written as a negation so that a distance that is not a number is skipped as well.
            if (!(dist < reach))
                continue;
            BackdropSprite& sp = c.add(SpriteShape::Link, dist, line, nodes[std::size_t(a)]);
            // All links share one image of length 16, and spriteTransform() stretches it: a
            // distance of 112 scales it by 7.
            sp.textureSize = kLinkLength;
            sp.rotation = std::atan2(d.y(), d.x());
            // Fades with distance, reaching 0 at the limit, so links do not pop in or out: halfway
            // there a dark frame gives 0.5 * 0.30 = 0.15.
            sp.opacity = (1 - dist / reach) * strength;
        }
    }
    // Added after the links so that the dots cover the line ends.
    for (int l = 0; l < count; ++l)
        c.add(SpriteShape::Disc, 2.4, withAlpha(c.c(l), c.pick(0.70, 0.55)), nodes[std::size_t(l)]);
}

// Starts at the lower tip, goes up the left lobe to the notch and back down the right one. The
// control points reach 0.6 s sideways and from -0.55 s to 0.35 s in height; a Bézier curve stays
// within its control points, and spriteBounds() uses exactly this box.
QPainterPath heartPath(double s) {
    const double a = 0.35 * s, b = 0.6 * s;
    QPainterPath path(QPointF(0, a));
    path.cubicTo(QPointF(-b, -0.05 * s), QPointF(-a, -0.55 * s), QPointF(0, -0.2 * s));
    path.cubicTo(QPointF(a, -0.55 * s), QPointF(b, -0.05 * s), QPointF(0, a));
    path.closeSubpath();
    return path;
}

QPen roundPen(const QColor& colour, double width) {
    QPen pen(colour, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

} // namespace

QString formulaGlyph(int index) {
    static const std::array<QString, kFormulaGlyphCount> glyphs = {
        QStringLiteral("π"), QStringLiteral("∑"),   QStringLiteral("√x"), QStringLiteral("∞"),
        QStringLiteral("∫"), QStringLiteral("Δ"),   QStringLiteral("x²"), QStringLiteral("α"),
        QStringLiteral("β"), QStringLiteral("θ"),   QStringLiteral("≈"),  QStringLiteral("f(x)"),
        QStringLiteral("λ"), QStringLiteral("eˣ"),  QStringLiteral("∂"),  QStringLiteral("≠"),
        QStringLiteral("÷"), QStringLiteral("y=mx")};
    // Wraps any index, negative ones too: -1 gives the last glyph.
    return glyphs[std::size_t(((index % kFormulaGlyphCount) + kFormulaGlyphCount) % kFormulaGlyphCount)];
}

// Seed and count of a style's particle layout, in the order of the enum's values, so a new style
// needs its row at the matching place. A count of 0 makes backdropLayer() use an empty list. The
// index is not checked here.
ParticleLayoutKey particleLayoutKey(BackdropStyle style) {
    static constexpr std::array<ParticleLayoutKey, kBackdropStyleCount> keys = {{
        {1, 22},
        {1, 26},
        {2, 70},
        {3, 60},
        {0, 0},
        {4, 28},
        {5, 42},
        {6, 16},
        {7, 80},
        {8, 22},
        {9, 20},
        {10, 30},
    }};
    return keys[std::size_t(style)];
}

// The geometry of band j, shared by the cached strip, the rectangle below it and wavePath(), so
// that all of them agree. With h = 610, band 0 has base 353.8 and amplitude 21.35, which gives top
// 331 and bottom 377.
WaveBand waveBand(int j, QSizeF size) {
    WaveBand b;
    const double w = size.width(), h = size.height();
    b.base = (0.58 + 0.1 * j) * h;
    b.amplitude = (0.035 + 0.01 * j) * h;
    b.waves = 1.5 + 0.5 * j;
    // A whole number, so that over one unit of t the wave slides by complete periods and ends
    // where it began.
    b.cycles = j + 4;
    b.direction = j % 2 == 0 ? 1 : -1;
    // The length of one wave: a width of 1200 with 1.5 waves gives 800.
    b.period = w / b.waves;
    // Whole-pixel edges, so the strip and the rectangle below meet without a seam.
    b.top = std::floor(b.base - b.amplitude) - 1;
    b.bottom = std::ceil(b.base + b.amplitude) + 1;
    return b;
}

// The complete band as one polygon, from the crest down to the bottom of the area, at time t.
// paintBackdrop() uses it in place of the strip and rectangle.
QPolygonF wavePath(int band, double t, QSizeF size) {
    const WaveBand b = waveBand(band, size);
    const double w = size.width(), h = size.height();
    QPolygonF path;
    path << QPointF(0, h);
    // Steps of 8 run on past the right edge, to 104 for a width of 100, so the crest is not cut
    // short.
    for (double x = 0; x <= w + 8; x += 8)
        path << QPointF(x, b.base +
                               b.amplitude * std::sin(kTau * (x / w * b.waves + b.cycles * t * b.direction)));
    path << QPointF(w, h);
    return path;
}

// Refills out in place, so a caller that keeps the vector also keeps its memory between frames. A
// null particles pointer selects the style's own layout; a caller may pass another.
void backdropLayer(const BackdropFrame& frame, QSizeF size, std::vector<BackdropSprite>& out,
                   const QList<BackdropParticle>* particles) {
    out.clear();
    const double w = size.width(), h = size.height();
    // The negated tests also turn away sizes that are not numbers; the list is then left empty.
    if (!(w > 0) || !(h > 0))
        return;
    const ParticleLayoutKey key = particleLayoutKey(frame.style);
    static const QList<BackdropParticle> none;
    const QList<BackdropParticle>& ps = particles       ? *particles
                                        : key.count > 0 ? particleLayout(key.seed, key.count)
                                                        : none;
    Ctx c{frame, w, h, std::min(std::abs(w), std::abs(h)), ps, out};
    switch (frame.style) {
    case BackdropStyle::Aurora:
        return risingDots(c, false, 7);
    case BackdropStyle::Bubbles:
        return risingDots(c, true, 20);
    case BackdropStyle::Stars:
        return stars(c);
    case BackdropStyle::Snow:
        return snow(c);
    case BackdropStyle::Waves:
        return waves(c);
    case BackdropStyle::Fireflies:
        return fireflies(c);
    case BackdropStyle::Confetti:
        return confetti(c);
    case BackdropStyle::Shapes:
        return shapes(c);
    case BackdropStyle::Rain:
        return rain(c);
    case BackdropStyle::Hearts:
        return hearts(c);
    case BackdropStyle::Formulas:
        return formulas(c);
    case BackdropStyle::Network:
        return network(c);
    }
}

std::vector<BackdropSprite> backdropLayer(const BackdropFrame& frame, QSizeF size,
                                          const QList<BackdropParticle>* particles) {
    std::vector<BackdropSprite> out;
    backdropLayer(frame, size, out, particles);
    return out;
}

// Takes a point from the sprite's own space to the area. Calls made later on a QTransform act on
// the point first, so the shape is scaled, then turned, then moved.
QTransform spriteTransform(const BackdropSprite& sp) {
    // A sparkle of size 6 drawn at 8 is scaled by 0.75. Shapes with no size of their own have
    // textureSize 0 and keep a factor of 1.
    const double k = sp.textureSize > 0 ? sp.size / sp.textureSize : 1.0;
    QTransform m;
    m.translate(sp.pos.x(), sp.pos.y());
    if (sp.rotation != 0)
        m.rotateRadians(sp.rotation);
    if (sp.shape == SpriteShape::Solid) // a small plain image stretched over the area
        m.scale(sp.extent.width() / kSolidSide, sp.extent.height() / kSolidSide);
    else // a link stretches along its length only; its width stays 1
        m.scale(sp.scaleX * k, sp.scaleY * (sp.shape == SpriteShape::Link ? 1.0 : k));
    return m;
}

// The box paintSprite() fills at textureSize, before any transform. Outlined shapes add half the
// pen width on each side, so a wider pen there needs a larger box here.
QRectF spriteBounds(const BackdropSprite& sp) {
    const double s = sp.textureSize;
    switch (sp.shape) {
    case SpriteShape::Disc:
    case SpriteShape::Glow:
    case SpriteShape::Sparkle:
        return QRectF(-s, -s, 2 * s, 2 * s);
    case SpriteShape::Bubble:
        return QRectF(-s - 0.7, -s - 0.7, 2 * s + 1.4, 2 * s + 1.4);
    case SpriteShape::Strip:
        return QRectF(-3.5, -5.5, 7, 11);
    case SpriteShape::Triangle:
        return QRectF(-s / 2 - 1, -s / 2 - 1, s + 2, s / 2 + s / 2.4 + 2);
    case SpriteShape::RoundedSquare:
    case SpriteShape::Ring:
    case SpriteShape::Plus: {
        // For s = 24 the shape reaches 10 from the centre and the pen one more, giving a box of 22
        // by 22.
        const double g = s / 2.4 + 1;
        return QRectF(-g, -g, 2 * g, 2 * g);
    }
    case SpriteShape::Streak:
        return QRectF(-0.25 * s - 0.65, -s - 0.65, 0.25 * s + 1.3, s + 1.3);
    case SpriteShape::Heart:
        return QRectF(-0.6 * s, -0.55 * s, 1.2 * s, 0.9 * s);
    case SpriteShape::Glyph: {
        const auto layout = glyphLayout(formulaGlyph(sp.glyph), s, sp.color);
        return QRectF(-layout->size.width() / 2, -layout->size.height() / 2, layout->size.width(),
                      layout->size.height());
    }
    case SpriteShape::Link:
        return QRectF(0, -0.5, s, 1);
    case SpriteShape::WaveEdge: {
        const WaveBand b = waveBand(sp.glyph, sp.extent);
        // One period wider than the area, since the strip's left edge may lie up to a period
        // outside it.
        return QRectF(0, 0, sp.extent.width() + b.period, b.bottom - b.top);
    }
    case SpriteShape::Solid:
        return QRectF(0, 0, kSolidSide, kSolidSide);
    }
    return {};
}

// Draws the look only: position, size, rotation, scale and opacity are left to the caller's
// transform and painter. It sets the pen, brush and hint it needs and does not put them back.
void paintSprite(QPainter& p, const BackdropSprite& sp) {
    const double s = sp.textureSize;
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(sp.color);
    switch (sp.shape) {
    case SpriteShape::Disc:
        p.drawEllipse(QPointF(0, 0), s, s);
        return;
    case SpriteShape::Bubble:
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(sp.color, 1.4));
        p.drawEllipse(QPointF(0, 0), s, s);
        p.setPen(Qt::NoPen);
        p.setBrush(sp.color2);
        p.drawEllipse(QPointF(-0.35 * s, -0.35 * s), 0.18 * s, 0.18 * s);
        return;
    case SpriteShape::Glow: {
        QRadialGradient g(QPointF(0, 0), s);
        g.setColorAt(0, sp.color);
        g.setColorAt(1, withAlpha(sp.color, 0));
        p.setBrush(g);
        p.drawEllipse(QPointF(0, 0), s, s);
        return;
    }
    case SpriteShape::Sparkle: {
        QPainterPath path(QPointF(0, -s));
        // Each side bends towards the centre because the origin is its control point, which gives
        // four thin points.
        path.quadTo(QPointF(0, 0), QPointF(s, 0));
        path.quadTo(QPointF(0, 0), QPointF(0, s));
        path.quadTo(QPointF(0, 0), QPointF(-s, 0));
        path.quadTo(QPointF(0, 0), QPointF(0, -s));
        p.drawPath(path);
        return;
    }
    case SpriteShape::Strip:
        p.drawRect(QRectF(-3.5, -5.5, 7, 11));
        return;
    case SpriteShape::Triangle:
    case SpriteShape::RoundedSquare:
    case SpriteShape::Ring:
    case SpriteShape::Plus: {
        // The same reach that spriteBounds() calculates; the two must change together.
        const double g = s / 2.4;
        p.setBrush(Qt::NoBrush);
        p.setPen(roundPen(sp.color, 2));
        if (sp.shape == SpriteShape::Triangle)
            p.drawPolygon(QPolygonF{QPointF(0, -s / 2), QPointF(s / 2, g), QPointF(-s / 2, g)});
        else if (sp.shape == SpriteShape::RoundedSquare)
            p.drawRoundedRect(QRectF(-g, -g, 2 * g, 2 * g), 3, 3);
        else if (sp.shape == SpriteShape::Ring)
            p.drawEllipse(QPointF(0, 0), g, g);
        else {
            p.drawLine(QPointF(-g, 0), QPointF(g, 0));
            p.drawLine(QPointF(0, -g), QPointF(0, g));
        }
        return;
    }
    case SpriteShape::Streak: {
        QPen pen(sp.color, 1.3);
        pen.setCapStyle(Qt::RoundCap);
        p.setPen(pen);
        p.drawLine(QPointF(0, 0), QPointF(-0.25 * s, -s));
        return;
    }
    case SpriteShape::Heart:
        p.drawPath(heartPath(s));
        return;
    case SpriteShape::Glyph: {
        const auto layout = glyphLayout(formulaGlyph(sp.glyph), s, sp.color);
        const QFontMetricsF metrics(layout->font);
        p.setFont(layout->font);
        p.setPen(sp.color);
        // drawText() places the baseline, so the ascent is added to the top of the centred box:
        // height 20 and ascent 16 put it at y = 6.
        p.drawText(QPointF(-layout->size.width() / 2, -layout->size.height() / 2 + metrics.ascent()),
                   layout->text);
        return;
    }
    case SpriteShape::Link:
        // Flat caps end the line exactly at s; other caps would stick out and be stretched with
        // the link.
        p.setPen(QPen(sp.color, 1, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(0, 0), QPointF(s, 0));
        return;
    case SpriteShape::WaveEdge: {
        // The band at phase 0, one period wider than the area, from the strip's top.
        const WaveBand b = waveBand(sp.glyph, sp.extent);
        const QSizeF wide(sp.extent.width() + b.period, sp.extent.height());
        QPolygonF path;
        // Everything is moved up by the strip's top. The lower corners lie below the image, which
        // cuts the band off at b.bottom, where the rectangle takes over.
        path << QPointF(0, wide.height() - b.top);
        for (double x = 0; x <= wide.width() + 8; x += 8)
            path << QPointF(x, b.base - b.top + b.amplitude * std::sin(kTau * x / b.period));
        path << QPointF(wide.width(), wide.height() - b.top);
        p.drawPolygon(path);
        return;
    }
    case SpriteShape::Solid:
        p.fillRect(QRectF(0, 0, kSolidSide, kSolidSide), sp.color);
        return;
    }
}

// Draws one frame without the image cache or scene graph. As in the canvas, no blobs means no
// sprites either.
void paintBackdrop(QPainter& p, const BackdropFrame& frame, QSizeF size) {
    const QList<BackdropBlob> blobs = backdropBaseLayer(frame, size);
    if (blobs.isEmpty())
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    for (const BackdropBlob& blob : blobs) {
        QRadialGradient g(blob.centre, blob.radius);
        g.setColorAt(0, blob.color);
        g.setColorAt(1, withAlpha(blob.color, 0));
        p.setBrush(g);
        p.drawEllipse(blob.centre, blob.radius, blob.radius);
    }
    // Kept because each sprite sets a full transform of its own, which has to include the
    // caller's.
    const QTransform base = p.transform();
    for (const BackdropSprite& sp : backdropLayer(frame, size)) {
        if (sp.shape == SpriteShape::Solid)
            continue; // drawn with its crest below
        p.setTransform(base);
        p.setOpacity(sp.opacity);
        if (sp.shape == SpriteShape::WaveEdge) {
            p.setPen(Qt::NoPen);
            p.setBrush(sp.color);
            // The path is already in area coordinates, so the base transform is enough.
            p.drawPolygon(wavePath(sp.glyph, frame.t, size));
            continue;
        }
        p.setTransform(spriteTransform(sp) * base);
        paintSprite(p, sp);
    }
    p.restore();
}

// Covers what decides the pixels: shape, drawn size, colours, glyph and pixel ratio. Position,
// rotation, current size and opacity stay out, so a moving sprite keeps its image. A new sprite
// field that paintSprite() reads belongs in the key too, or stale images would be served.
SpriteKey spriteKey(const BackdropSprite& sp, double dpr) {
    SpriteKey k;
    k.shape = sp.shape;
    // The bits of the double are stored, so sizes match exactly or not at all.
    k.sizeBits = std::bit_cast<std::uint64_t>(sp.textureSize);
    k.color = sp.color.rgba();
    k.color2 = sp.color2.isValid() ? sp.color2.rgba() : 0;
    k.glyph = sp.glyph;
    // Only the crest's pixels depend on the extent; a plain area merely stretches by it. Kept in
    // eighths: a width of 800.1 becomes 6401.
    if (sp.shape == SpriteShape::WaveEdge) {
        k.extentW = int(std::lround(sp.extent.width() * 8));
        k.extentH = int(std::lround(sp.extent.height() * 8));
    }
    k.dpr100 = int(std::lround(dpr * 100));
    return k;
}

// QHash and QSet find this through the key's namespace, so it has to stay in zv.
size_t qHash(const SpriteKey& k, size_t seed) {
    return qHashMulti(seed, int(k.shape), k.sizeBits, k.color, k.color2, k.glyph, k.extentW, k.extentH,
                      k.dpr100);
}

namespace {

struct ImageCache {
    QHash<SpriteKey, SpriteImage> images;
    // The sum of the stored images' sizes, to be kept in step with the table.
    qint64 bytes = 0;
};

ImageCache& imageCache() {
    static ImageCache cache;
    return cache;
}

// Wave strips are as wide as the window, so the cache is bounded by bytes
// (a resize makes new strips) rather than by count.
constexpr qint64 kImageCacheBytes = 48ll << 20;

} // namespace

// Returns the cached image or draws it first. The reference points into the table, where a later
// call may insert or clear, so callers take what they need before asking for the next one.
const SpriteImage& spriteImage(const BackdropSprite& sp, double dpr) {
    ImageCache& cache = imageCache();
    const SpriteKey key = spriteKey(sp, dpr);
    auto it = cache.images.constFind(key);
    if (it != cache.images.constEnd())
        return *it;
    // Two units of clear border leave room for soft edges. Plain areas and crests get none, so
    // their image starts right at the sprite's origin.
    const double margin = sp.shape == SpriteShape::Solid || sp.shape == SpriteShape::WaveEdge ? 0 : 2;
    const QRectF bounds = spriteBounds(sp).adjusted(-margin, -margin, margin, margin);
    // Rounded up so that nothing is cut off, and at least one pixel, as an empty image could not
    // be painted on.
    const QSize pixels(std::max(1, int(std::ceil(bounds.width() * dpr))),
                       std::max(1, int(std::ceil(bounds.height() * dpr))));
    SpriteImage made;
    made.image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    made.image.fill(Qt::transparent);
    // Where the sprite's origin lies in the image: a disc of radius 5 with its margin spans -7 to
    // 7, so the anchor is (7, 7).
    made.anchor = -bounds.topLeft();
    // Taken from the rounded pixels, so they are not squeezed when shown: 14 units at a ratio of
    // 1.25 need 18 pixels, which cover 14.4 units.
    made.logicalSize = QSizeF(pixels.width() / dpr, pixels.height() / dpr);
    {
        // The block ends the painter before the image is moved into the table.
        QPainter painter(&made.image);
        // Scaled first, so that the anchor and everything painted stay in logical units.
        painter.scale(dpr, dpr);
        painter.translate(made.anchor);
        paintSprite(painter, sp);
    }
    const qint64 bytes = made.image.sizeInBytes();
    // Drops everything at once, and images still wanted are drawn again on demand. A single image
    // above the limit is still stored.
    if (cache.bytes + bytes > kImageCacheBytes) {
        cache.images.clear();
        cache.bytes = 0;
    }
    cache.bytes += bytes;
    return *cache.images.insert(key, std::move(made));
}

// Counts images, not bytes, and falls back when the table is cleared.
int spriteImageCacheSize() {
    return int(imageCache().images.size());
}

} // namespace zv
