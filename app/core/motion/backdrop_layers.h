#pragma once

#include "core/motion/backdrop_painter.h"

#include <QColor>
#include <QPointF>
#include <QPolygonF>
#include <QSizeF>
#include <QString>
#include <QTransform>

#include <array>
#include <cstdint>
#include <vector>

class QPainter;

namespace zv {

// The shapes a style's layer is made of. Each is drawn once into an image at
// rest (paintSprite) and then only moved, turned, scaled and faded per frame.
enum class SpriteShape : std::uint8_t {
    Disc,          // filled circle, radius = size
    Bubble,        // outlined circle of radius size with a highlight in color2
    Glow,          // radial glow, radius = size
    Sparkle,       // four-pointed star, arm length = size
    Strip,         // confetti rectangle 7 × 11 about the origin
    Triangle,      // outlined shapes of side size (stroke 2, round)
    RoundedSquare, //
    Ring,          //
    Plus,          //
    Streak,        // rain line from the origin to (-0.25 size, -size)
    Heart,         // heart of size s about its centre
    Glyph,         // formula glyph `glyph` at font size `size`, centred
    Link,          // 1-wide line from the origin along +x, length = scaleX
    WaveEdge,      // the crest strip of wave band `glyph` for an extent × extent area
    Solid,         // a filled rectangle of extent, top-left at the origin (drawn small, stretched)
};

// One element of a style's layer for one frame. Drawn as: translate to pos,
// rotate by rotation, scale by (scaleX, scaleY) × size / textureSize, then
// the shape at textureSize in color (and color2), at opacity.
struct BackdropSprite {
    SpriteShape shape = SpriteShape::Disc;
    double size = 0;        // the shape's parameter this frame
    double textureSize = 0; // the parameter it is drawn at into its image
    QColor color;
    QColor color2;
    int glyph = -1; // formula glyph index, or the wave band
    QSizeF extent;  // waves: the painted area (edge) or the rectangle (solid)
    QPointF pos;
    double rotation = 0; // radians
    double scaleX = 1, scaleY = 1;
    double opacity = 1;

    // The alpha the shape is finally drawn at.
    double alpha() const { return color.alphaF() * opacity; }
};

// Formula glyphs in their order (drawn in kFormulaFontFamily).
inline constexpr int kFormulaGlyphCount = 18;
QString formulaGlyph(int index);

struct ParticleLayoutKey {
    int seed = 0;
    int count = 0;
};
// The seed and count of each style's particles (count 0: waves have none).
ParticleLayoutKey particleLayoutKey(BackdropStyle style);

// A style's layer for one frame over W × H, back to front, into out (its
// capacity is kept, so a steady animation allocates nothing). particles
// replaces the style's own layout (tests).
void backdropLayer(const BackdropFrame& frame, QSizeF size, std::vector<BackdropSprite>& out,
                   const QList<BackdropParticle>* particles = nullptr);
std::vector<BackdropSprite> backdropLayer(const BackdropFrame& frame, QSizeF size,
                                          const QList<BackdropParticle>* particles = nullptr);

// Wave band j (0..3) as a closed polygon: (0, H), the crest every 8 pixels
// from X = 0 while X <= W + 8, then (W, H).
QPolygonF wavePath(int band, double t, QSizeF size);
// Where band j's crest strip sits: its top y, height, horizontal period and
// the bottom y from which the band is a plain rectangle.
struct WaveBand {
    double base = 0, amplitude = 0, waves = 0;
    int cycles = 0, direction = 1;
    double top = 0, bottom = 0, period = 0;
};
WaveBand waveBand(int band, QSizeF size);

// Where a sprite's image goes: the shape's origin onto pos, turned and scaled.
QTransform spriteTransform(const BackdropSprite& sprite);

// Draws a sprite's shape at rest (origin at the sprite's anchor, size
// textureSize, full opacity) with the painter's current transform.
void paintSprite(QPainter& painter, const BackdropSprite& sprite);
// The painter-free bounds of a shape at rest, about its origin, in logical
// pixels (images add a margin for anti-aliasing).
QRectF spriteBounds(const BackdropSprite& sprite);

// The whole frame with a painter: the page colour is not drawn. The same
// picture the scene graph draws; used by tests and benchmarks as reference.
void paintBackdrop(QPainter& painter, const BackdropFrame& frame, QSizeF size);

// The image a sprite's shape is drawn into, at a device pixel ratio, cached
// for the process; anchor is the shape origin in logical pixels from the
// image's top-left.
struct SpriteImage {
    QImage image;
    QPointF anchor;
    QSizeF logicalSize;
};
struct SpriteKey {
    SpriteShape shape = SpriteShape::Disc;
    std::uint64_t sizeBits = 0;
    QRgb color = 0, color2 = 0;
    int glyph = -1;
    int extentW = 0, extentH = 0;
    int dpr100 = 100;
    bool operator==(const SpriteKey&) const = default;
};
size_t qHash(const SpriteKey& key, size_t seed = 0);
SpriteKey spriteKey(const BackdropSprite& sprite, double dpr);
// Valid until the next call (the cache may be emptied to make room).
const SpriteImage& spriteImage(const BackdropSprite& sprite, double dpr);
int spriteImageCacheSize();

} // namespace zv
