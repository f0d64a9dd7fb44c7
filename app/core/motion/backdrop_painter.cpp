/*
 * Works out what an animated backdrop needs before it is drawn: whether a frame differs from the
 * last, where the four base blobs sit at a phase, which random values the particles get and how a
 * glyph looks as an image. Blobs are computed afresh from the frame, while particle layouts and
 * glyph images are kept in two process-wide hashes. Those hashes take no lock, so calls that reach
 * them have to stay on one thread.
 */
#include "core/motion/backdrop_painter.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>

#include <cmath>
#include <numbers>

namespace zv {

bool shouldRepaint(const BackdropFrame& now, const BackdropFrame& previous) {
    // NaN never equals itself, so a NaN phase always repaints.
    return !(now.t == previous.t) || now.style != previous.style || now.dark != previous.dark ||
           now.colors[0] != previous.colors[0];
}

double baseLayerIntensity(BackdropStyle style) {
    return style == BackdropStyle::Aurora ? 1.0 : 0.55;
}

QList<BackdropBlob> backdropBaseLayer(const BackdropFrame& frame, QSizeF size) {
    QList<BackdropBlob> blobs;
    backdropBaseLayer(frame, size, blobs);
    return blobs;
}

void backdropBaseLayer(const BackdropFrame& frame, QSizeF size, QList<BackdropBlob>& blobs) {
    blobs.clear();
    const double w = size.width();
    const double h = size.height();
    // The negated test also turns away a NaN side, which a plain <= 0 would let through.
    if (!(w > 0) || !(h > 0))
        return;
    struct Law {
        double fx, fy, phase;
    };
    // Whole-number frequencies bring each blob back to its starting point as t runs from 0 to 1; a
    // fractional one would make it jump at the wrap.
    static constexpr Law laws[4] = {{1, 2, 0.0}, {2, 1, 1.7}, {1, 3, 3.1}, {3, 2, 4.4}};
    const double a = 2 * std::numbers::pi * frame.t;
    const double s = std::min(std::abs(w), std::abs(h));
    // A light frame in a style other than Aurora gets 0.16 × 0.55 = 0.088.
    const double alpha = (frame.dark ? 0.22 : 0.16) * baseLayerIntensity(frame.style);
    blobs.reserve(4);
    for (int j = 0; j < 4; ++j) {
        const Law& l = laws[j];
        BackdropBlob blob;
        blob.centre = QPointF((std::sin(a * l.fx + l.phase) * 0.42 + 0.5) * w,
                              (std::cos(a * l.fy + l.phase * 1.3) * 0.4 + 0.5) * h);
        // Swings between 0.37 and 0.53 of the shorter side, twice per cycle, with j shifting the
        // blobs out of step.
        blob.radius = (std::sin(j + 2 * a) * 0.08 + 0.45) * s;
        blob.color = frame.colors[size_t(j % 4)];
        blob.color.setAlphaF(float(alpha));
        blobs.append(blob);
    }
}

std::uint64_t BackdropRandom::next() {
    std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

double BackdropRandom::nextDouble() {
    // Keeps the top 53 bits, as many as a double holds exactly, so the largest result is 1 - 2^-53
    // and cannot round up to 1.
    return double(next() >> 11) * 0x1.0p-53;
}

int BackdropRandom::nextInt(int bound) {
    // Returns without drawing, so the sequence does not advance.
    if (bound <= 1)
        return 0;
    // Multiply-shift keeps the draw unbiased enough for tiny bounds.
    return int((unsigned __int128)next() * std::uint64_t(bound) >> 64);
}

namespace {

QHash<int, QList<BackdropParticle>>& layoutCache() {
    static QHash<int, QList<BackdropParticle>> cache;
    return cache;
}

QHash<QString, std::shared_ptr<const GlyphLayout>>& glyphCache() {
    static QHash<QString, std::shared_ptr<const GlyphLayout>> cache;
    return cache;
}

} // namespace

const QList<BackdropParticle>& particleLayout(int seed, int count) {
    auto& cache = layoutCache();
    // Seed 7 with count 40 becomes 7040; pairs stay distinct while count is within 0 to 999.
    const int key = seed * 1000 + count;
    auto it = cache.find(key);
    if (it != cache.end())
        return *it;
    BackdropRandom rng{std::uint64_t(seed)};
    QList<BackdropParticle> layout;
    layout.reserve(count);
    for (int i = 0; i < count; ++i) {
        // The order of these draws is part of the layout: moving, adding or skipping one changes
        // the values that follow for the same seed.
        BackdropParticle p;
        p.x = rng.nextDouble();
        p.y = rng.nextDouble();
        p.size = rng.nextDouble();
        p.speed = rng.nextInt(3) + 1;
        p.phase = rng.nextDouble();
        layout.append(p);
    }
    return *cache.insert(key, std::move(layout));
}

int particleLayoutCacheSize() {
    return int(layoutCache().size());
}

std::shared_ptr<const GlyphLayout> glyphLayout(const QString& glyph, double fontSize, const QColor& color) {
    auto& cache = glyphCache();
    // Tested before the lookup, so even a call that would have hit can empty the hash. Layouts
    // already handed out live on through their shared pointers.
    if (cache.size() > kGlyphCacheLimit)
        cache.clear();
    // Sizes 17.6 and 18.4 share the entry for 18, so a smoothly changing size does not lay out a
    // new glyph at each step.
    const int rounded = int(std::lround(fontSize));
    const QString key = glyph + QLatin1Char('|') + QString::number(rounded) + QLatin1Char('|') +
                        QString::number(color.rgba());
    if (auto found = cache.value(key))
        return found;
    auto layout = std::make_shared<GlyphLayout>();
    layout->text = glyph;
    layout->fontSize = rounded;
    layout->color = color;
    layout->font.setFamily(QString::fromLatin1(kFormulaFontFamily));
    layout->font.setPixelSize(std::max(1, rounded));
    layout->font.setWeight(QFont::DemiBold);
    const QFontMetricsF metrics(layout->font);
    layout->size = QSizeF(metrics.horizontalAdvance(glyph), metrics.height());
    // At least one pixel each way, because a painter cannot open on an empty image.
    QImage image(std::max(1, int(std::ceil(layout->size.width()))),
                 std::max(1, int(std::ceil(layout->size.height()))), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the image it draws on is moved away.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setFont(layout->font);
        painter.setPen(color);
        // drawText takes the baseline, so the ascent puts the top of the text at the image's top
        // edge.
        painter.drawText(QPointF(0, metrics.ascent()), glyph);
    }
    layout->image = std::move(image);
    cache.insert(key, layout);
    return layout;
}

int glyphCacheSize() {
    return int(glyphCache().size());
}

} // namespace zv
