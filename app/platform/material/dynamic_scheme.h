#pragma once

#include "platform/material/hct.h"
#include "platform/material/tonal_palette.h"

#include <array>
#include <string_view>

namespace zv::material {

enum class Variant { TonalSpot, Fidelity, Vibrant };

// The colour roles of a scheme, in a fixed order.
enum class Role {
    Primary,
    OnPrimary,
    PrimaryContainer,
    OnPrimaryContainer,
    Secondary,
    OnSecondary,
    SecondaryContainer,
    OnSecondaryContainer,
    Tertiary,
    OnTertiary,
    TertiaryContainer,
    OnTertiaryContainer,
    Error,
    OnError,
    ErrorContainer,
    OnErrorContainer,
    Surface,
    OnSurface,
    SurfaceVariant,
    OnSurfaceVariant,
    SurfaceDim,
    SurfaceBright,
    SurfaceContainerLowest,
    SurfaceContainerLow,
    SurfaceContainer,
    SurfaceContainerHigh,
    SurfaceContainerHighest,
    Outline,
    OutlineVariant,
    Shadow,
    Scrim,
    InverseSurface,
    InverseOnSurface,
    InversePrimary,
};
constexpr int kRoleCount = int(Role::InversePrimary) + 1;

// lowerCamel role name ("onPrimaryContainer").
std::string_view roleName(Role role);

struct Palettes {
    TonalPalette primary, secondary, tertiary, neutral, neutralVariant, error;
};

// The tonal palettes a variant derives from a source colour.
Palettes palettesFor(const Hct& source, Variant variant);

// Every role of the scheme generated from the seed, at standard contrast.
class Scheme {
public:
    Scheme(Argb seed, bool dark, Variant variant);

    Argb color(Role role) const { return m_colors[std::size_t(role)]; }
    double tone(Role role) const { return m_tones[std::size_t(role)]; }
    bool dark() const { return m_dark; }
    Variant variant() const { return m_variant; }
    const Palettes& palettes() const { return m_palettes; }

private:
    bool m_dark;
    Variant m_variant;
    Palettes m_palettes;
    std::array<double, kRoleCount> m_tones{};
    std::array<Argb, kRoleCount> m_colors{};
};

// Contrast ratio of two tones (1..21), and the tones reaching a ratio.
double contrastRatioOfTones(double a, double b);
// Tone of a foreground on a background of this tone reaching the ratio where
// possible, preferring the lighter side on dark backgrounds.
double foregroundTone(double backgroundTone, double ratio);

// The colour on the other side of the source's warm-cool range, at the
// source's chroma and tone.
Hct temperatureComplement(const Hct& source);
// Yellow-green dark colours read as unpleasant; they are lifted to tone 70.
Hct fixIfDisliked(const Hct& hct);

} // namespace zv::material
