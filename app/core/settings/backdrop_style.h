#pragma once

#include <QString>

#include <optional>

namespace zv {

// The animated backdrops, in the order of the picker.
enum class BackdropStyle {
    Aurora,
    Bubbles,
    Stars,
    Snow,
    Waves,
    Fireflies,
    Confetti,
    Shapes,
    Rain,
    Hearts,
    Formulas,
    Network,
};

inline constexpr int kBackdropStyleCount = 12;

QString backdropStyleName(BackdropStyle style);  // "aurora", stored under settings.backdrop
QString backdropStyleLabel(BackdropStyle style); // "Işık bulutları"
QString backdropStyleIcon(BackdropStyle style);  // "styleAurora", a name of the shared icon set
QString backdropStyleText(BackdropStyle style);  // "BackdropStyle.aurora"
// Exact name match only.
std::optional<BackdropStyle> backdropStyleFromName(const QString& name);

} // namespace zv
