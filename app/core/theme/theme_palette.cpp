/*
 * Turns a palette id into a complete theme. themeFor looks in its cache and on a miss takes the
 * palette from the static table and runs buildTheme, which generates a Material scheme from the
 * seed colour, writes the palette's overrides over it and then derives the component styles. The
 * colour helpers at the end of that path choose readable text for an overridden primary and
 * compute the container steps from a background.
 */
#include "core/theme/theme_palette.h"

#include <cmath>
#include <map>
#include <memory>

namespace zv {
namespace {

using material::Variant;

// QColor::fromRgb ignores the alpha byte, so the table can use plain 0xRRGGBB literals and still
// get opaque colours: 0x6366F1 becomes (99, 102, 241) with alpha 255.
QColor rgb(QRgb value) {
    return QColor::fromRgb(value);
}

ThemePalette palette(const char* id, const char* label, Brightness brightness, QRgb seed, Variant variant,
                     std::optional<QRgb> primary, std::optional<QRgb> surface, std::optional<QRgb> background,
                     QRgb brandFrom, QRgb brandTo) {
    ThemePalette p;
    p.id = QString::fromUtf8(id);
    p.label = QString::fromUtf8(label);
    p.brightness = brightness;
    p.seedColor = rgb(seed);
    p.variant = variant;
    // An absent override stays nullopt, which buildTheme reads as "keep the generated colour".
    // Black is a real override, as amoled's 0x000000 surface shows.
    if (primary)
        p.primaryOverride = rgb(*primary);
    if (surface)
        p.surfaceOverride = rgb(*surface);
    if (background)
        p.background = rgb(*background);
    p.brandGradient = {rgb(brandFrom), rgb(brandTo)};
    return p;
}

ColorRoles rolesOf(const material::Scheme& scheme) {
    ColorRoles roles;
    const auto& members = ColorRoles::members();
    // ColorRoles lists the roles in the scheme's own order.
    static_assert(ColorRoles::kCount == material::kRoleCount);
    // Index i stands for the same role on both sides. The assertion above checks only the count,
    // so swapping two entries in ColorRoles::members() would compile and swap their colours.
    for (int i = 0; i < material::kRoleCount; ++i)
        roles.*members[std::size_t(i)] = QColor::fromRgba(scheme.color(material::Role(i)));
    return roles;
}

} // namespace

const QList<ThemePalette>& themePalettes() {
    constexpr auto L = Brightness::Light;
    constexpr auto D = Brightness::Dark;
    constexpr auto spot = Variant::TonalSpot;
    constexpr auto fidelity = Variant::Fidelity;
    constexpr auto vibrant = Variant::Vibrant;
    constexpr std::optional<QRgb> none;
    // Built once on first use and never changed, so the references paletteById returns stay valid.
    // The first entry doubles as the fallback for unknown ids.
    static const QList<ThemePalette> all{
        palette("indigo", "İndigo", L, 0x6366F1, spot, none, none, none, 0x6366F1, 0x8B5CF6),
        palette("indigo_dark", "Gece İndigo", D, 0x6366F1, spot, none, none, none, 0x4F46E5, 0x7C3AED),
        palette("midnight", "Gece Mavisi", D, 0x3B82F6, spot, 0x60A5FA, 0x0F172A, 0x0A1020, 0x2563EB,
                0x06B6D4),
        palette("sunset", "Gün Batımı", D, 0xF97316, vibrant, 0xFB923C, 0x1C1412, 0x130D0B, 0xF97316,
                0xEC4899),
        palette("forest", "Orman", D, 0x16A34A, spot, 0x4ADE80, 0x0F1A14, 0x0A120D, 0x059669, 0x65A30D),
        palette("nord", "Kuzey", D, 0x88C0D0, spot, 0x88C0D0, 0x2E3440, 0x262B35, 0x5E81AC, 0x88C0D0),
        palette("amoled", "AMOLED Siyah", D, 0x22D3EE, spot, 0x22D3EE, 0x000000, 0x000000, 0x0891B2,
                0x7C3AED),
        palette("ocean", "Okyanus", L, 0x0891B2, spot, none, none, none, 0x0EA5E9, 0x14B8A6),
        palette("lavender", "Lavanta", L, 0x8B5CF6, fidelity, none, none, none, 0xA78BFA, 0xE879F9),
        palette("sakura", "Sakura", L, 0xEC4899, spot, none, 0xFFFBFD, 0xFCEFF5, 0xF472B6, 0xFB7185),
        palette("coffee", "Kahve", L, 0x92400E, fidelity, none, 0xFCF8F2, 0xF3EBDF, 0x92400E, 0xD97706),
        palette("bordo", "Bordo", L, 0x9F1239, fidelity, none, none, none, 0x881337, 0xE11D48),
    };
    return all;
}

const ThemePalette& paletteById(const QString& id) {
    const auto& all = themePalettes();
    for (const ThemePalette& p : all)
        if (p.id == id)
            return p;
    return all.first();
}

bool isPaletteId(const QString& id) {
    for (const ThemePalette& p : themePalettes())
        if (p.id == id)
            return true;
    return false;
}

const ThemeData& themeFor(const QString& id) {
    // UI thread only; entries are never removed, so references stay valid.
    static std::map<QString, std::unique_ptr<const ThemeData>> cache;
    // The key is the id as requested, so an unknown id gets its own entry, holding a second theme
    // built from the fallback palette.
    auto it = cache.find(id);
    if (it == cache.end())
        it = cache.emplace(id, std::make_unique<const ThemeData>(paletteById(id).buildTheme())).first;
    return *it->second;
}

// Reads the 8-bit channels and ignores alpha. Black gives 0 and white gives 1.
double relativeLuminance(const QColor& color) {
    const auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(color.red()) + 0.7152 * linear(color.green()) + 0.0722 * linear(color.blue());
}

// The test amounts to a luminance above about 0.337. For 0x60A5FA the luminance is about 0.363,
// and 0.413 squared is about 0.171, so it counts as light.
bool estimatedLight(const QColor& color) {
    const double l = relativeLuminance(color) + 0.05;
    return l * l > 0.15;
}

// Opacity is rounded to 0..255 first and the division then truncates. White at 0.03 over 0x0A1020
// has alpha 8, so red is (8 * 255 + 247 * 10) / 255 = 17. Opacity has to lie within 0..1, and the
// alpha of both colours is ignored.
QColor blendOver(const QColor& top, double opacity, const QColor& bottom) {
    const int alpha = int(std::lround(opacity * 255.0));
    const auto mix = [alpha](int t, int b) { return (alpha * t + (255 - alpha) * b) / 255; };
    return QColor(mix(top.red(), bottom.red()), mix(top.green(), bottom.green()),
                  mix(top.blue(), bottom.blue()));
}

ThemeData ThemePalette::buildTheme() const {
    const material::Scheme scheme(seedColor.rgba(), dark(), variant);
    ThemeData theme;
    theme.id = id;
    theme.dark = dark();
    theme.colors = rolesOf(scheme);
    // A reference, so the overrides below land in the theme itself.
    ColorRoles& c = theme.colors;
    // Replacing primary alone could leave the generated onPrimary unreadable on it, so both change
    // together. The primary container roles keep their generated colours.
    if (primaryOverride) {
        c.primary = *primaryOverride;
        c.onPrimary = estimatedLight(*primaryOverride) ? QColor(0x0B, 0x0B, 0x0F) : QColor(Qt::white);
    }
    if (surfaceOverride)
        c.surface = *surfaceOverride;
    // All five containers are rebuilt from the background, so they stay one ramp: white lightens
    // it step by step in a dark theme, black darkens it in a light one.
    if (background) {
        const QColor over = dark() ? QColor(Qt::white) : QColor(Qt::black);
        c.surfaceContainerLowest = *background;
        c.surfaceContainerLow = blendOver(over, 0.03, *background);
        c.surfaceContainer = blendOver(over, 0.06, *background);
        c.surfaceContainerHigh = blendOver(over, 0.09, *background);
        c.surfaceContainerHighest = blendOver(over, 0.13, *background);
    }
    theme.pageBackground = background ? *background : c.surfaceContainerLow;
    theme.brand.gradient = brandGradient;
    theme.text = baseTextStyles();
    // Has to come after the overrides, the page background and the text, since the component
    // styles are filled from them.
    theme.buildComponentStyles();
    return theme;
}

} // namespace zv
