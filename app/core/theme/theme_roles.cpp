/*
 * Implements the role and font sets through tables of member pointers, so blending, comparing and
 * scaling are single loops instead of one line per field. A field missing from its table would be
 * skipped by these loops without an error.
 */
#include "core/theme/theme_roles.h"

#include <algorithm>
#include <cmath>

namespace zv {

// Results are cut to whole steps, not rounded: from 10 to 20 at 0.55 gives 15. The clamp keeps a t
// slightly outside 0..1, as an overshooting animation produces, within the channel range.
QColor lerpColor(const QColor& a, const QColor& b, double t) {
    const auto channel = [t](int x, int y) { return std::clamp(int(x + (y - x) * t), 0, 255); };
    return QColor(channel(a.red(), b.red()), channel(a.green(), b.green()), channel(a.blue(), b.blue()),
                  channel(a.alpha(), b.alpha()));
}

const std::array<QColor ColorRoles::*, ColorRoles::kCount>& ColorRoles::members() {
    // The order must match material::Role, because rolesOf pairs the two by index. Too few entries
    // would still compile and leave null member pointers at the end, while too many would not
    // compile.
    static const std::array<QColor ColorRoles::*, kCount> all{
        &ColorRoles::primary,
        &ColorRoles::onPrimary,
        &ColorRoles::primaryContainer,
        &ColorRoles::onPrimaryContainer,
        &ColorRoles::secondary,
        &ColorRoles::onSecondary,
        &ColorRoles::secondaryContainer,
        &ColorRoles::onSecondaryContainer,
        &ColorRoles::tertiary,
        &ColorRoles::onTertiary,
        &ColorRoles::tertiaryContainer,
        &ColorRoles::onTertiaryContainer,
        &ColorRoles::error,
        &ColorRoles::onError,
        &ColorRoles::errorContainer,
        &ColorRoles::onErrorContainer,
        &ColorRoles::surface,
        &ColorRoles::onSurface,
        &ColorRoles::surfaceVariant,
        &ColorRoles::onSurfaceVariant,
        &ColorRoles::surfaceDim,
        &ColorRoles::surfaceBright,
        &ColorRoles::surfaceContainerLowest,
        &ColorRoles::surfaceContainerLow,
        &ColorRoles::surfaceContainer,
        &ColorRoles::surfaceContainerHigh,
        &ColorRoles::surfaceContainerHighest,
        &ColorRoles::outline,
        &ColorRoles::outlineVariant,
        &ColorRoles::shadow,
        &ColorRoles::scrim,
        &ColorRoles::inverseSurface,
        &ColorRoles::inverseOnSurface,
        &ColorRoles::inversePrimary,
    };
    return all;
}

ColorRoles ColorRoles::lerp(const ColorRoles& a, const ColorRoles& b, double t) {
    ColorRoles out;
    for (auto member : members())
        out.*member = lerpColor(a.*member, b.*member, t);
    return out;
}

bool ColorRoles::operator==(const ColorRoles& other) const {
    // Compares packed 8-bit values rather than QColor objects, so a different colour spec or finer
    // precision does not make two equal-looking themes differ.
    for (auto member : members())
        if ((this->*member).rgba() != (other.*member).rgba())
            return false;
    return true;
}

const std::array<QFont TextStyles::*, TextStyles::kCount>& TextStyles::members() {
    static const std::array<QFont TextStyles::*, kCount> all{
        &TextStyles::displayLarge,  &TextStyles::displayMedium,  &TextStyles::displaySmall,
        &TextStyles::headlineLarge, &TextStyles::headlineMedium, &TextStyles::headlineSmall,
        &TextStyles::titleLarge,    &TextStyles::titleMedium,    &TextStyles::titleSmall,
        &TextStyles::labelLarge,    &TextStyles::labelMedium,    &TextStyles::labelSmall,
        &TextStyles::bodyLarge,     &TextStyles::bodyMedium,     &TextStyles::bodySmall,
    };
    return all;
}

TextStyles TextStyles::scaled(double factor) const {
    // Starting from a copy keeps family, weight and spacing.
    TextStyles out = *this;
    for (auto member : members()) {
        QFont& font = out.*member;
        // Rounds to whole pixels, so 14 at 1.25 gives 17.5 and then 18, and never goes below 1,
        // because QFont rejects a pixel size of 0. The fonts must be sized in pixels: one sized in
        // points reports -1 here.
        font.setPixelSize(std::max(1, int(std::lround(font.pixelSize() * factor))));
    }
    return out;
}

bool TextStyles::operator==(const TextStyles& other) const {
    for (auto member : members())
        if (this->*member != other.*member)
            return false;
    return true;
}

} // namespace zv
