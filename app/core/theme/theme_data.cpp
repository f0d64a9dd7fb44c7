/*
 * Builds the base text styles, derives the component styles from colours and text, and blends
 * whole themes. The component styles are copies, so buildComponentStyles() has to run again
 * whenever colours, page background or text change, as ThemeData::lerp() does at its end.
 */
#include "core/theme/theme_data.h"

#include <cmath>

namespace zv {
namespace {

QFont style(int pixelSize, int weight, double letterSpacing) {
    QFont font;
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Weight(weight));
    // Absolute spacing is in pixels, so it does not grow with the font size; negative values
    // tighten the text.
    font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return font;
}

QFont withWeight(QFont font, int weight) {
    font.setWeight(QFont::Weight(weight));
    return font;
}

} // namespace

BrandColors BrandColors::lerp(const std::optional<BrandColors>& other, double t) const {
    // Colours are blended pairwise, which needs gradients of equal length and a real number for t.
    if (other && other->gradient.size() == gradient.size() && !std::isnan(t)) {
        BrandColors out;
        out.gradient.reserve(gradient.size());
        for (qsizetype i = 0; i < gradient.size(); ++i)
            out.gradient.append(lerpColor(gradient[i], other->gradient[i], t));
        return out;
    }
    // Without a pairwise blend the brand switches whole: at t 0.4 this one stays, at 0.5 the other
    // takes over. A NaN t also gives the other, and with no other this one is kept.
    if (other && (std::isnan(t) || t >= 0.5))
        return *other;
    return *this;
}

TextStyles baseTextStyles() {
    TextStyles s;
    s.displayLarge = style(57, 400, -0.25);
    s.displayMedium = style(45, 400, 0);
    s.displaySmall = style(36, 700, -0.5);
    s.headlineLarge = style(32, 400, 0);
    s.headlineMedium = style(28, 700, -0.5);
    s.headlineSmall = style(24, 700, -0.3);
    s.titleLarge = style(22, 600, 0);
    s.titleMedium = style(16, 600, 0.15);
    s.titleSmall = style(14, 500, 0.1);
    s.labelLarge = style(14, 500, 0.1);
    s.labelMedium = style(12, 500, 0.5);
    s.labelSmall = style(11, 500, 0.5);
    s.bodyLarge = style(16, 400, 0.5);
    s.bodyMedium = style(14, 400, 0.25);
    s.bodySmall = style(12, 400, 0.4);
    return s;
}

void ThemeData::buildComponentStyles() {
    const ColorRoles& c = colors;

    card.color = c.surfaceContainerLow;
    card.borderColor = c.outlineVariant;
    // Multiplying keeps any transparency the outline already has: an alpha of 1.0 becomes 0.6, and
    // 0.5 becomes 0.3.
    card.borderColor.setAlphaF(c.outlineVariant.alphaF() * 0.6);

    appBar.color = c.surface;
    appBar.titleColor = c.onSurface;
    // withWeight() changes its own copy of the font, so text.titleLarge keeps its weight.
    appBar.titleFont = withWeight(text.titleLarge, 700);

    rail.color = pageBackground;
    rail.indicatorColor = c.primaryContainer;
    rail.labelFont = text.labelLarge;
    rail.labelColor = c.onSurfaceVariant;
    rail.selectedLabelFont = withWeight(text.labelLarge, 700);
    rail.selectedLabelColor = c.onSurface;
    rail.selectedIconColor = c.onPrimaryContainer;

    navigationBar.color = c.surfaceContainer;
    navigationBar.indicatorColor = c.primaryContainer;

    chip.color = c.secondaryContainer;
    chip.labelFont = withWeight(text.labelMedium, 600);
    chip.labelColor = c.onSecondaryContainer;

    snackBar.color = c.inverseSurface;
    snackBar.textColor = c.inverseOnSurface;
    snackBar.actionColor = c.inversePrimary;

    dialog.color = c.surfaceContainerHigh;

    tooltip.color = c.inverseSurface;
    tooltip.textColor = c.inverseOnSurface;
    tooltip.font = text.bodySmall;
}

ThemeData ThemeData::lerp(const ThemeData& a, const ThemeData& b, double t) {
    // Members not blended below, such as the text styles, jump from a to b at the midpoint. A NaN
    // t fails the comparison and picks b, in line with BrandColors::lerp().
    ThemeData out = t < 0.5 ? a : b;
    out.colors = ColorRoles::lerp(a.colors, b.colors, t);
    out.pageBackground = lerpColor(a.pageBackground, b.pageBackground, t);
    out.brand = a.brand.lerp(b.brand, t);
    // The copied component styles still carry the colours of a or b, so they are rebuilt from the
    // blended ones.
    out.buildComponentStyles();
    return out;
}

} // namespace zv
