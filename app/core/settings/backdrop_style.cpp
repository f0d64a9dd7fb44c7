/*
 * Maps each backdrop style to its stored name, label and icon through one constant table. The enum
 * value is the table index, and the reverse lookup scans the names and turns the matching index
 * back into a style.
 */
#include "core/settings/backdrop_style.h"

#include <array>

namespace zv {
namespace {

struct Entry {
    const char* name;
    const char* label;
    const char* icon;
};

// Rows must follow the order of BackdropStyle. A missing row would still compile and leave null
// pointers at the end.
constexpr std::array<Entry, kBackdropStyleCount> kEntries{{
    {"aurora", "Işık bulutları", "styleAurora"},
    {"bubbles", "Kabarcıklar", "styleBubbles"},
    {"stars", "Yıldızlar", "styleStars"},
    {"snow", "Kar", "styleSnow"},
    {"waves", "Dalgalar", "styleWaves"},
    {"fireflies", "Ateş böcekleri", "styleFireflies"},
    {"confetti", "Konfeti", "styleConfetti"},
    {"shapes", "Şekiller", "styleShapes"},
    {"rain", "Yağmur", "styleRain"},
    {"hearts", "Kalpler", "styleHearts"},
    {"formulas", "Formüller", "styleFormulas"},
    {"network", "Ağ", "styleNetwork"},
}};

} // namespace

QString backdropStyleName(BackdropStyle style) {
    return QString::fromLatin1(kEntries[std::size_t(style)].name);
}
QString backdropStyleLabel(BackdropStyle style) {
    // Labels hold Turkish letters outside Latin-1, so they need UTF-8 decoding; names and icons
    // are plain ASCII.
    return QString::fromUtf8(kEntries[std::size_t(style)].label);
}
QString backdropStyleIcon(BackdropStyle style) {
    return QString::fromLatin1(kEntries[std::size_t(style)].icon);
}
QString backdropStyleText(BackdropStyle style) {
    return QStringLiteral("BackdropStyle.") + backdropStyleName(style);
}

std::optional<BackdropStyle> backdropStyleFromName(const QString& name) {
    for (std::size_t i = 0; i < kEntries.size(); ++i)
        if (name == QLatin1String(kEntries[i].name))
            return BackdropStyle(i);
    return std::nullopt;
}

} // namespace zv
