/*
 * Turns one seed colour into a colour for every role of a light or dark scheme. The Scheme
 * constructor measures the seed, derives the tonal palettes and then asks a single Resolver for
 * each role's tone, which it looks up in the palette named by ruleOf. The Resolver starts from a
 * fixed or source-dependent base tone and moves it until it contrasts enough with its background
 * role, whose tone is resolved first and cached. Tones run from 0 for black to 100 for white, and
 * all contrast sums are done on the luminance Y that belongs to a tone.
 */
#include "platform/material/dynamic_scheme.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace zv::material {
namespace {

// Ties go up for negative numbers too: -2.5 gives -2, where std::round would give -3.
double roundHalfUp(double x) {
    return std::floor(x + 0.5);
}

// The usual contrast formula on a 0..100 luminance scale, independent of argument order. White on
// black gives (100 + 5) / (0 + 5) = 21.
double ratioOfYs(double y1, double y2) {
    const double lighter = std::max(y1, y2), darker = std::min(y1, y2);
    return (lighter + 5.0) / (darker + 5.0);
}

// Tone lighter than `tone` by the ratio; -1 when out of range.
double lighterTone(double tone, double ratio) {
    if (tone < 0.0 || tone > 100.0)
        return -1.0;
    const double darkY = yFromLstar(tone);
    // This is the contrast formula solved for the lighter luminance. For tone 0 and ratio 4.5 it
    // gives 4.5 * 5 - 5 = 17.5, which is a tone of about 48.9 and is returned as about 49.3.
    const double lightY = ratio * (darkY + 5.0) - 5.0;
    const double real = ratioOfYs(lightY, darkY);
    if (real < ratio && std::abs(real - ratio) > 0.04)
        return -1.0;
    // The extra 0.4 is a margin above the exact tone, since rounding to 8-bit channels can take a
    // little contrast away. A result over 100 means that no tone is light enough.
    const double value = lstarFromY(lightY) + 0.4;
    return (value < 0.0 || value > 100.0) ? -1.0 : value;
}

// The mirror of lighterTone, with the margin taken downwards. When even black is too light for the
// ratio, darkY turns negative, its tone does too, and the final range check returns -1.
double darkerTone(double tone, double ratio) {
    if (tone < 0.0 || tone > 100.0)
        return -1.0;
    const double lightY = yFromLstar(tone);
    const double darkY = (lightY + 5.0) / ratio - 5.0;
    const double real = ratioOfYs(lightY, darkY);
    if (real < ratio && std::abs(real - ratio) > 0.04)
        return -1.0;
    const double value = lstarFromY(darkY) - 0.4;
    return (value < 0.0 || value > 100.0) ? -1.0 : value;
}

// Falls back to white when no tone reaches the ratio, so the result alone does not prove enough
// contrast; foregroundTone measures it again for that reason.
double lighterOrWhite(double tone, double ratio) {
    const double t = lighterTone(tone, ratio);
    return t < 0 ? 100.0 : t;
}

double darkerOrBlack(double tone, double ratio) {
    const double t = darkerTone(tone, ratio);
    return t < 0 ? 0.0 : t;
}

// The tone is rounded first, so 59.4 still takes a light foreground and 59.5 does not.
bool prefersLightForeground(double tone) {
    return roundHalfUp(tone) < 60.0;
}

// rotations[i] belongs to the span between hues[i] and hues[i + 1], so rotations needs an entry
// for every span. Both comparisons are strict: a hue lying exactly on a boundary is returned
// unrotated.
double rotatedHue(double sourceHue, const std::vector<double>& hues, const std::vector<double>& rotations) {
    for (std::size_t i = 0; i + 1 < hues.size(); ++i)
        if (hues[i] < sourceHue && sourceHue < hues[i + 1])
            return sanitizeDegrees(sourceHue + rotations[i]);
    return sourceHue;
}

// When a is not below b, the arc runs through 0 degrees. From 350 to 20, the angles 355 and 10 are
// inside and 180 is outside. Equal ends accept every angle.
bool isBetween(double angle, double a, double b) {
    return a < b ? (a <= angle && angle <= b) : (a <= angle || angle <= b);
}

// A higher result is warmer. The cosine peaks at Lab hue 50 and is lowest at the opposite hue,
// 230, and chroma widens the swing. A grey has no chroma, so it gets -0.5 whatever its hue.
double rawTemperature(const Hct& hct) {
    double l, a, b;
    labFromArgb(hct.argb(), l, a, b);
    const double hue = sanitizeDegrees(std::atan2(b, a) * 180.0 / 3.14159265358979323846);
    const double chroma = std::hypot(a, b);
    return -0.5 + 0.02 * std::pow(chroma, 1.07) *
                      std::cos(sanitizeDegrees(hue - 50.0) * 3.14159265358979323846 / 180.0);
}

// The tone near `tone` where the palette reaches its chroma, walking away from
// the start while chroma still grows.
double toneWithChroma(double hue, double chroma, double tone, bool byDecreasingTone) {
    double answer = tone;
    Hct closest = Hct::from(hue, chroma, tone);
    if (closest.chroma() < chroma) {
        double peak = closest.chroma();
        while (closest.chroma() < chroma) {
            answer += byDecreasingTone ? -1.0 : 1.0;
            const Hct candidate = Hct::from(hue, chroma, answer);
            // Chroma has started to fall, so the wanted value will not be met further along. The
            // tone returned includes this last step.
            if (peak > candidate.chroma())
                break;
            // Colours come in 8-bit steps and seldom hit a chroma exactly, so a difference under
            // 0.4 counts as reached.
            if (std::abs(candidate.chroma() - chroma) < 0.4)
                break;
            // closest only decides whether the loop goes on; the result is the tone last tried,
            // not the tone of closest.
            if (std::abs(candidate.chroma() - chroma) < std::abs(closest.chroma() - chroma))
                closest = candidate;
            peak = std::max(peak, candidate.chroma());
        }
    }
    return answer;
}

enum class Pal { Primary, Secondary, Tertiary, Neutral, NeutralVariant, Error };
enum class Polarity { Nearer, Farther };
// These markers share an int with Role values, which start at 0, so they have to stay negative.
constexpr int kNoBackground = -1;
constexpr int kHighestSurface = -2;

// Two roles whose tones must end up at least delta apart. Both roles' rules must carry the same
// pair, because each role works out both tones by itself and keeps only its own.
struct Pair {
    Role a, b;
    double delta;
    Polarity polarity;
    // When set, a farther tone that falls in 50..59 moves the nearer one across as well; otherwise
    // only the farther tone moves.
    bool stayTogether;
};

// What resolve needs to know about a role: the palette that colours it, what it is seen against,
// and how far it must stand out.
struct RoleRule {
    Pal palette;
    bool isBackground = false;
    int background = kNoBackground; // a Role, or one of the markers above
    double contrast = 1.0;          // minimum ratio against the background
    std::optional<Pair> pair;
};

RoleRule ruleOf(Role role) {
    // The container is the nearer role, so its tone is settled first and the accent is pushed at
    // least 10 tones further from the background.
    const auto pairOf = [](Role container, Role accent) {
        return Pair{container, accent, 10.0, Polarity::Nearer, false};
    };
    const auto accent = [&](Pal p, Role container, Role self) {
        return RoleRule{p, true, kHighestSurface, 4.5, pairOf(container, self)};
    };
    // A ratio of 1.0 is met by any two tones, so contrast never moves a container; only the pair
    // rule can. The arguments are ordered so that the pair equals the one that the accent's rule
    // holds.
    const auto container = [&](Pal p, Role self, Role acc) {
        return RoleRule{p, true, kHighestSurface, 1.0, pairOf(self, acc)};
    };
    switch (role) {
    case Role::Primary:
        return accent(Pal::Primary, Role::PrimaryContainer, role);
    case Role::OnPrimary:
        return {Pal::Primary, false, int(Role::Primary), 7.0, {}};
    case Role::PrimaryContainer:
        return container(Pal::Primary, role, Role::Primary);
    case Role::OnPrimaryContainer:
        return {Pal::Primary, false, int(Role::PrimaryContainer), 4.5, {}};
    case Role::Secondary:
        return accent(Pal::Secondary, Role::SecondaryContainer, role);
    case Role::OnSecondary:
        return {Pal::Secondary, false, int(Role::Secondary), 7.0, {}};
    case Role::SecondaryContainer:
        return container(Pal::Secondary, role, Role::Secondary);
    case Role::OnSecondaryContainer:
        return {Pal::Secondary, false, int(Role::SecondaryContainer), 4.5, {}};
    case Role::Tertiary:
        return accent(Pal::Tertiary, Role::TertiaryContainer, role);
    case Role::OnTertiary:
        return {Pal::Tertiary, false, int(Role::Tertiary), 7.0, {}};
    case Role::TertiaryContainer:
        return container(Pal::Tertiary, role, Role::Tertiary);
    case Role::OnTertiaryContainer:
        return {Pal::Tertiary, false, int(Role::TertiaryContainer), 4.5, {}};
    case Role::Error:
        return accent(Pal::Error, Role::ErrorContainer, role);
    case Role::OnError:
        return {Pal::Error, false, int(Role::Error), 7.0, {}};
    case Role::ErrorContainer:
        return container(Pal::Error, role, Role::Error);
    case Role::OnErrorContainer:
        return {Pal::Error, false, int(Role::ErrorContainer), 4.5, {}};
    case Role::Surface:
    case Role::SurfaceDim:
    case Role::SurfaceBright:
    case Role::SurfaceContainerLowest:
    case Role::SurfaceContainerLow:
    case Role::SurfaceContainer:
    case Role::SurfaceContainerHigh:
    case Role::SurfaceContainerHighest:
    case Role::InverseSurface:
        return {Pal::Neutral, true, kNoBackground, 1.0, {}};
    case Role::OnSurface:
        return {Pal::Neutral, false, kHighestSurface, 7.0, {}};
    case Role::SurfaceVariant:
        return {Pal::NeutralVariant, true, kNoBackground, 1.0, {}};
    case Role::OnSurfaceVariant:
        return {Pal::NeutralVariant, false, kHighestSurface, 4.5, {}};
    case Role::Outline:
        return {Pal::NeutralVariant, false, kHighestSurface, 3.0, {}};
    case Role::OutlineVariant:
        return {Pal::NeutralVariant, false, kHighestSurface, 1.0, {}};
    case Role::Shadow:
    case Role::Scrim:
        return {Pal::Neutral, false, kNoBackground, 1.0, {}};
    case Role::InverseOnSurface:
        return {Pal::Neutral, false, int(Role::InverseSurface), 7.0, {}};
    case Role::InversePrimary:
        return {Pal::Primary, false, int(Role::InverseSurface), 4.5, {}};
    }
    return {Pal::Neutral};
}

// Resolves the tone of every role of one scheme, each once.
class Resolver {
public:
    Resolver(const Hct& source, bool dark, Variant variant, const Palettes& palettes)
        : m_source(source), m_dark(dark), m_fidelity(variant == Variant::Fidelity), m_palettes(palettes) {}

    // Resolving a role may call this again for its background. The recursion ends because accents
    // and containers lead to SurfaceBright or SurfaceDim, and those, like InverseSurface, have no
    // background. The slot reference stays valid meanwhile, as the array never moves.
    double tone(Role role) {
        auto& slot = m_tones[std::size_t(role)];
        if (!slot)
            slot = resolve(role);
        return *slot;
    }

    const TonalPalette& palette(Pal p) const {
        switch (p) {
        case Pal::Primary:
            return m_palettes.primary;
        case Pal::Secondary:
            return m_palettes.secondary;
        case Pal::Tertiary:
            return m_palettes.tertiary;
        case Pal::Neutral:
            return m_palettes.neutral;
        case Pal::NeutralVariant:
            return m_palettes.neutralVariant;
        case Pal::Error:
            return m_palettes.error;
        }
        return m_palettes.neutral;
    }

private:
    // Takes the dark value first, so pick(80, 40) is 80 in a dark scheme and 40 in a light one.
    double pick(double dark, double light) const { return m_dark ? dark : light; }

    // The role's tone before any contrast rule.
    double baseTone(Role role) {
        switch (role) {
        case Role::Primary:
        case Role::Secondary:
        case Role::Tertiary:
        case Role::Error:
            return pick(80, 40);
        case Role::OnPrimary:
        case Role::OnSecondary:
        case Role::OnTertiary:
        case Role::OnError:
            return pick(20, 100);
        case Role::PrimaryContainer:
            // Fidelity keeps the source's own tone here. As its primary palette also has the
            // source's hue and chroma, the container starts out close to the seed colour.
            return m_fidelity ? m_source.tone() : pick(30, 90);
        case Role::SecondaryContainer:
            if (!m_fidelity)
                return pick(30, 90);
            // The usual container tone may be too light or too dark to hold the palette's chroma,
            // so the search moves towards the middle: down from 90 in a light scheme, up from 30
            // in a dark one.
            return toneWithChroma(m_palettes.secondary.hue(), m_palettes.secondary.chroma(), pick(30, 90),
                                  !m_dark);
        case Role::TertiaryContainer:
            if (!m_fidelity)
                return pick(30, 90);
            // Only the tone is taken from the corrected colour: 70 if the tertiary colour was
            // disliked, otherwise about the source's tone.
            return fixIfDisliked(m_palettes.tertiary.hct(m_source.tone())).tone();
        case Role::ErrorContainer:
            return pick(30, 90);
        case Role::OnPrimaryContainer:
            // This works from the container's base tone, before the pair rule may move it. resolve
            // later checks the contrast against the container's final tone.
            return m_fidelity ? foregroundTone(baseTone(Role::PrimaryContainer), 4.5) : pick(90, 30);
        case Role::OnSecondaryContainer:
            return m_fidelity ? foregroundTone(baseTone(Role::SecondaryContainer), 4.5) : pick(90, 30);
        case Role::OnTertiaryContainer:
            return m_fidelity ? foregroundTone(baseTone(Role::TertiaryContainer), 4.5) : pick(90, 30);
        case Role::OnErrorContainer:
            return pick(90, 30);
        case Role::Surface:
            return pick(6, 98);
        case Role::SurfaceDim:
            return pick(6, 87);
        case Role::SurfaceBright:
            return pick(24, 98);
        case Role::SurfaceContainerLowest:
            return pick(4, 100);
        case Role::SurfaceContainerLow:
            return pick(10, 96);
        case Role::SurfaceContainer:
            return pick(12, 94);
        case Role::SurfaceContainerHigh:
            return pick(17, 92);
        case Role::SurfaceContainerHighest:
            return pick(22, 90);
        case Role::OnSurface:
            return pick(90, 10);
        case Role::SurfaceVariant:
            return pick(30, 90);
        case Role::OnSurfaceVariant:
            return pick(80, 30);
        case Role::Outline:
            return pick(60, 50);
        case Role::OutlineVariant:
            return pick(30, 80);
        case Role::Shadow:
        case Role::Scrim:
            return 0;
        case Role::InverseSurface:
            return pick(90, 20);
        case Role::InverseOnSurface:
            return pick(20, 95);
        case Role::InversePrimary:
            return pick(40, 80);
        }
        return 50;
    }

    std::optional<double> backgroundTone(const RoleRule& rule) {
        if (rule.background == kNoBackground)
            return std::nullopt;
        // Of the tones from Surface to SurfaceContainerHighest, SurfaceBright is the lightest in a
        // dark scheme (24) and SurfaceDim the darkest in a light one (87). Light text that stands
        // out on the first, or dark text on the second, stands out at least as well on the others.
        if (rule.background == kHighestSurface)
            return tone(m_dark ? Role::SurfaceBright : Role::SurfaceDim);
        return tone(Role(rule.background));
    }

    double resolve(Role role) {
        const RoleRule rule = ruleOf(role);
        const std::optional<double> bg = backgroundTone(rule);
        if (rule.pair && bg) {
            const Pair& p = *rule.pair;
            const bool aIsNearer = p.polarity == Polarity::Nearer;
            const Role nearer = aIsNearer ? p.a : p.b;
            const Role farther = aIsNearer ? p.b : p.a;
            // Points away from the background: tones grow lighter in a dark scheme and darker in a
            // light one. Multiplying by it lets the same distance tests serve both.
            const double dir = m_dark ? 1.0 : -1.0;
            const double nContrast = ruleOf(nearer).contrast, fContrast = ruleOf(farther).contrast;
            const double nStart = baseTone(nearer), fStart = baseTone(farther);
            // Each base tone is kept if it already contrasts enough, so that the designed tones
            // change only where they must.
            double n =
                contrastRatioOfTones(*bg, nStart) >= nContrast ? nStart : foregroundTone(*bg, nContrast);
            double f =
                contrastRatioOfTones(*bg, fStart) >= fContrast ? fStart : foregroundTone(*bg, fContrast);
            // In a light Fidelity scheme with a source of tone 45, the container has n = 45 and
            // Primary f = 40. They are only 5 apart, so f becomes 45 - 10 = 35.
            if ((f - n) * dir < p.delta) {
                f = std::clamp(n + p.delta * dir, 0.0, 100.0);
                // Clamping may have cut the step short. In a dark scheme n = 95 asks for f = 105
                // and gets 100, so n gives way and drops to 90.
                if ((f - n) * dir < p.delta)
                    n = std::clamp(f - p.delta * dir, 0.0, 100.0);
            }
            // Tones 50..59 contrast badly with both black and white.
            if (50 <= n && n < 60) {
                // The nearer tone leaves the band in the scheme's direction and pushes the other
                // ahead of it. In a dark scheme n = 55 becomes 60 and f at least 70; in a light
                // one n becomes 49 and f at most 39.
                if (dir > 0) {
                    n = 60;
                    f = std::max(f, n + p.delta * dir);
                } else {
                    n = 49;
                    f = std::min(f, n + p.delta * dir);
                }
            } else if (50 <= f && f < 60) {
                if (p.stayTogether) {
                    if (dir > 0) {
                        n = 60;
                        f = std::max(f, n + p.delta * dir);
                    } else {
                        n = 49;
                        f = std::min(f, n + p.delta * dir);
                    }
                } else {
                    // The farther tone moves outwards, up in a dark scheme and down in a light
                    // one, so the gap to n only widens and delta still holds.
                    f = dir > 0 ? 60 : 49;
                }
            }
            // The partner's tone is dropped. It comes out the same when that role is resolved,
            // since both start from the same base tones and background.
            return role == nearer ? n : f;
        }
        double answer = baseTone(role);
        if (!bg)
            return answer;
        // OnPrimary at 100 on a Primary of 40 reaches only about 6.5 of the wanted 7. No tone does
        // better, so foregroundTone returns 100 again: the ratio is a goal, not a guarantee.
        if (contrastRatioOfTones(*bg, answer) < rule.contrast)
            answer = foregroundTone(*bg, rule.contrast);
        if (rule.isBackground && 50 <= answer && answer < 60)
            answer = contrastRatioOfTones(49, *bg) >= rule.contrast ? 49 : 60;
        return answer;
    }

    Hct m_source;
    bool m_dark;
    bool m_fidelity;
    // Held by reference, so the palettes must outlive the resolver; Scheme passes its own member.
    const Palettes& m_palettes;
    // An empty entry means that the role has not been resolved yet.
    std::array<std::optional<double>, kRoleCount> m_tones;
};

} // namespace

std::string_view roleName(Role role) {
    // The order must follow the Role enum, which is the index. A missing entry would still
    // compile, leaving the last name empty and shifting those after the gap.
    static constexpr std::array<std::string_view, kRoleCount> names{
        "primary",
        "onPrimary",
        "primaryContainer",
        "onPrimaryContainer",
        "secondary",
        "onSecondary",
        "secondaryContainer",
        "onSecondaryContainer",
        "tertiary",
        "onTertiary",
        "tertiaryContainer",
        "onTertiaryContainer",
        "error",
        "onError",
        "errorContainer",
        "onErrorContainer",
        "surface",
        "onSurface",
        "surfaceVariant",
        "onSurfaceVariant",
        "surfaceDim",
        "surfaceBright",
        "surfaceContainerLowest",
        "surfaceContainerLow",
        "surfaceContainer",
        "surfaceContainerHigh",
        "surfaceContainerHighest",
        "outline",
        "outlineVariant",
        "shadow",
        "scrim",
        "inverseSurface",
        "inverseOnSurface",
        "inversePrimary",
    };
    return names[std::size_t(role)];
}

// Tones outside 0..100 are counted as black or white.
double contrastRatioOfTones(double a, double b) {
    return ratioOfYs(yFromLstar(std::clamp(a, 0.0, 100.0)), yFromLstar(std::clamp(b, 0.0, 100.0)));
}

double foregroundTone(double backgroundTone, double ratio) {
    const double light = lighterOrWhite(backgroundTone, ratio);
    const double dark = darkerOrBlack(backgroundTone, ratio);
    const double lightRatio = contrastRatioOfTones(light, backgroundTone);
    const double darkRatio = contrastRatioOfTones(dark, backgroundTone);
    // On tone 30 with ratio 4.5 the light candidate is about 74 and wins as soon as it reaches the
    // ratio, even if the dark one contrasted more. On tone 80 the dark candidate, about 35, wins
    // in the same way.
    if (prefersLightForeground(backgroundTone)) {
        // If both candidates miss the ratio by nearly the same amount, the light one is kept
        // rather than switching sides for a tiny gain.
        const bool negligible =
            std::abs(lightRatio - darkRatio) < 0.1 && lightRatio < ratio && darkRatio < ratio;
        return (lightRatio >= ratio || lightRatio >= darkRatio || negligible) ? light : dark;
    }
    return (darkRatio >= ratio || darkRatio >= lightRatio) ? dark : light;
}

Hct fixIfDisliked(const Hct& hct) {
    // The limits apply to rounded values, so a hue of 89.5 counts as 90 and 111.4 still as 111.
    const double hue = roundHalfUp(hct.hue());
    const bool disliked =
        hue >= 90.0 && hue <= 111.0 && roundHalfUp(hct.chroma()) > 16.0 && roundHalfUp(hct.tone()) < 65.0;
    return disliked ? Hct::from(hct.hue(), hct.chroma(), 70.0) : hct;
}

Hct temperatureComplement(const Hct& source) {
    std::vector<Hct> byHue;
    byHue.reserve(361);
    // Hue 360 repeats hue 0 so that a hue such as 359.7, rounded to 360, still has an entry. The
    // position in the list is the hue that was asked for, in whole degrees.
    for (int hue = 0; hue <= 360; ++hue)
        byHue.push_back(Hct::from(hue, source.chroma(), source.tone()));
    std::vector<double> temps;
    temps.reserve(byHue.size());
    for (const Hct& h : byHue)
        temps.push_back(rawTemperature(h));
    const double sourceTemp = rawTemperature(source);
    std::size_t coldest = 0, warmest = 0;
    for (std::size_t i = 1; i < byHue.size(); ++i) {
        if (temps[i] < temps[coldest])
            coldest = i;
        if (temps[i] > temps[warmest])
            warmest = i;
    }
    double coldestTemp = temps[coldest], warmestTemp = temps[warmest];
    double coldestHue = byHue[coldest].hue(), warmestHue = byHue[warmest].hue();
    // The source itself takes part in the warm-cool range.
    if (sourceTemp < coldestTemp) {
        coldestTemp = sourceTemp;
        coldestHue = source.hue();
    }
    if (sourceTemp > warmestTemp) {
        warmestTemp = sourceTemp;
        warmestHue = source.hue();
    }
    const double range = warmestTemp - coldestTemp;
    // If every temperature is the same, as for a grey, the source counts as halfway and nothing is
    // divided by zero.
    const double sourceRelative = range == 0.0 ? 0.5 : (sourceTemp - coldestTemp) / range;
    // If the source lies on the arc rising in hue from coldest to warmest, the search takes the
    // other arc, from warmest on to coldest. The answer thus comes from the opposite side of the
    // wheel.
    const bool coldToWarm = isBetween(source.hue(), coldestHue, warmestHue);
    const double startHue = coldToWarm ? warmestHue : coldestHue;
    const double endHue = coldToWarm ? coldestHue : warmestHue;
    // A source at 0.8 of the way from cold to warm looks for a hue at 0.2.
    const double wanted = 1.0 - sourceRelative;
    double smallestError = 1000.0;
    std::size_t answer = std::size_t(roundHalfUp(source.hue())) % byHue.size();
    for (int addend = 0; addend <= 360; ++addend) {
        const double hue = sanitizeDegrees(startHue + addend);
        if (!isBetween(hue, startHue, endHue))
            continue;
        const std::size_t index = std::size_t(roundHalfUp(hue));
        const double relative = range == 0.0 ? 0.5 : (temps[index] - coldestTemp) / range;
        const double error = std::abs(wanted - relative);
        // The strict comparison keeps the first of several equally good hues, the one closest to
        // the start of the arc.
        if (error < smallestError) {
            smallestError = error;
            answer = index;
        }
    }
    return byHue[answer];
}

Palettes palettesFor(const Hct& source, Variant variant) {
    const double hue = source.hue();
    Palettes p;
    // The error colours do not depend on the source, so they stay red for every seed.
    p.error = TonalPalette(25.0, 84.0);
    switch (variant) {
    case Variant::TonalSpot:
        p.primary = TonalPalette(hue, 36.0);
        p.secondary = TonalPalette(hue, 16.0);
        // The sum may pass 360: a hue of 330 gives 30.
        p.tertiary = TonalPalette(sanitizeDegrees(hue + 60.0), 24.0);
        p.neutral = TonalPalette(hue, 6.0);
        p.neutralVariant = TonalPalette(hue, 8.0);
        break;
    case Variant::Vibrant: {
        // Each rotation applies from the hue at the same position up to the next one. A source hue
        // of 50 lies between 41 and 61, so secondary turns by 15 to 65 and tertiary by 30 to 80.
        static const std::vector<double> hues{0, 41, 61, 101, 131, 181, 251, 301, 360};
        static const std::vector<double> secondary{18, 15, 10, 12, 15, 18, 15, 12, 12};
        static const std::vector<double> tertiary{35, 30, 20, 25, 30, 35, 30, 25, 25};
        // This chroma is more than sRGB can show, so it asks for the most vivid colour that a tone
        // allows.
        p.primary = TonalPalette(hue, 200.0);
        p.secondary = TonalPalette(rotatedHue(hue, hues, secondary), 24.0);
        p.tertiary = TonalPalette(rotatedHue(hue, hues, tertiary), 32.0);
        p.neutral = TonalPalette(hue, 10.0);
        p.neutralVariant = TonalPalette(hue, 12.0);
        break;
    }
    case Variant::Fidelity: {
        const double chroma = source.chroma();
        p.primary = TonalPalette(hue, chroma);
        // Below a chroma of 64 the half is larger, above it the difference: 40 gives 20, and 100
        // gives 68. Weak colours thus keep some chroma in the secondary palette.
        p.secondary = TonalPalette(hue, std::max(chroma - 32.0, chroma * 0.5));
        // The complement is corrected before the palette is made, so the palette is built from the
        // lifted colour.
        p.tertiary = TonalPalette::fromArgb(fixIfDisliked(temperatureComplement(source)).argb());
        // A source chroma of 40 gives 5 here and 9 for the variant, just enough to tint the
        // surfaces.
        p.neutral = TonalPalette(hue, chroma / 8.0);
        p.neutralVariant = TonalPalette(hue, chroma / 8.0 + 4.0);
        break;
    }
    }
    return p;
}

Scheme::Scheme(Argb seed, bool dark, Variant variant) : m_dark(dark), m_variant(variant) {
    const Hct source = Hct::fromArgb(seed);
    // The palettes must be filled before any tone is resolved, because the resolver reads them
    // through its reference.
    m_palettes = palettesFor(source, variant);
    // One resolver serves the whole loop, so a background shared by many roles is worked out once.
    Resolver resolver(source, dark, variant, m_palettes);
    for (int i = 0; i < kRoleCount; ++i) {
        const Role role = Role(i);
        m_tones[std::size_t(i)] = resolver.tone(role);
        m_colors[std::size_t(i)] = resolver.palette(ruleOf(role).palette).tone(m_tones[std::size_t(i)]);
    }
}

} // namespace zv::material
