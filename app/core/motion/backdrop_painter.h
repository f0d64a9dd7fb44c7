#pragma once

#include "core/settings/backdrop_style.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>

namespace zv {

// The four colours a backdrop is drawn in: brand first, brand last,
// tertiary, primary.
using BackdropColors = std::array<QColor, 4>;

// One frame's inputs; a new frame is painted only when shouldRepaint says so.
struct BackdropFrame {
    BackdropStyle style = BackdropStyle::Aurora;
    double t = 0.0; // phase of the 60-second cycle
    BackdropColors colors;
    bool dark = false;
};
bool shouldRepaint(const BackdropFrame& now, const BackdropFrame& previous);

// One soft blob of the base layer: a radial gradient from colour at the
// centre to transparent at the rim.
struct BackdropBlob {
    QPointF centre;
    double radius = 0;
    QColor color;
};
double baseLayerIntensity(BackdropStyle style);
// The four drifting blobs for a frame over a W × H area; empty when either
// side is not positive.
QList<BackdropBlob> backdropBaseLayer(const BackdropFrame& frame, QSizeF size);
// The same into out, keeping its capacity (no allocation per frame).
void backdropBaseLayer(const BackdropFrame& frame, QSizeF size, QList<BackdropBlob>& out);

// A small deterministic generator (splitmix64), the same on every toolchain.
class BackdropRandom {
public:
    explicit BackdropRandom(std::uint64_t seed) : m_state(seed) {}
    std::uint64_t next();
    double nextDouble();    // uniform in [0, 1)
    int nextInt(int bound); // uniform in [0, bound)

private:
    std::uint64_t m_state;
};

struct BackdropParticle {
    double x = 0, y = 0, size = 0, phase = 0;
    int speed = 1; // 1, 2 or 3
    bool operator==(const BackdropParticle&) const = default;
};
// Generated once per (seed, count) and kept for the process.
const QList<BackdropParticle>& particleLayout(int seed, int count);
int particleLayoutCacheSize();

// One formula glyph laid out once per (text, rounded size, colour); the
// image is what the scene graph draws.
struct GlyphLayout {
    QString text;
    int fontSize = 0;
    QColor color;
    QFont font;
    QSizeF size;
    QImage image;
};
// Holds every formula glyph (the bootstrap installs it).
inline constexpr const char* kFormulaFontFamily = "DejaVu Sans";
std::shared_ptr<const GlyphLayout> glyphLayout(const QString& glyph, double fontSize, const QColor& color);
int glyphCacheSize();
inline constexpr int kGlyphCacheLimit = 400;

} // namespace zv
