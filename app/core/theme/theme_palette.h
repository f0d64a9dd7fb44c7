#pragma once

#include "core/theme/theme_data.h"
#include "platform/material/dynamic_scheme.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

namespace zv {

enum class Brightness { Light, Dark };

// One of the built-in colour palettes.
struct ThemePalette {
    QString id;
    QString label;
    Brightness brightness = Brightness::Light;
    QColor seedColor;
    material::Variant variant = material::Variant::TonalSpot;
    std::optional<QColor> primaryOverride;
    std::optional<QColor> surfaceOverride;
    std::optional<QColor> background; // page background and base of the surface containers
    QList<QColor> brandGradient;

    bool dark() const { return brightness == Brightness::Dark; }
    ThemeData buildTheme() const;
};

// The palettes in the order of the picker.
const QList<ThemePalette>& themePalettes();
// The palette with this id; "indigo" when there is none.
const ThemePalette& paletteById(const QString& id);
bool isPaletteId(const QString& id);
// The theme of the palette with this id, built on first request and kept for
// the process: the same object every time.
const ThemeData& themeFor(const QString& id);

// Relative luminance (WCAG) of an sRGB colour.
double relativeLuminance(const QColor& color);
// Whether a colour reads as light: (L + 0.05)^2 > 0.15.
bool estimatedLight(const QColor& color);
// `top` at `opacity` painted over the opaque `bottom`, in 8-bit steps.
QColor blendOver(const QColor& top, double opacity, const QColor& bottom);

} // namespace zv
