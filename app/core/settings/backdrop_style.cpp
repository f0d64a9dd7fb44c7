#include "core/settings/backdrop_style.h"

#include <array>

namespace zv {
namespace {

struct Entry {
    const char* name;
    const char* label;
};

constexpr std::array<Entry, kBackdropStyleCount> kEntries{{
    {"aurora", "Işık bulutları"},
    {"bubbles", "Kabarcıklar"},
    {"stars", "Yıldızlar"},
    {"snow", "Kar"},
    {"waves", "Dalgalar"},
    {"fireflies", "Ateş böcekleri"},
    {"confetti", "Konfeti"},
    {"shapes", "Şekiller"},
    {"rain", "Yağmur"},
    {"hearts", "Kalpler"},
    {"formulas", "Formüller"},
    {"network", "Ağ"},
}};

} // namespace

QString backdropStyleName(BackdropStyle style) {
    return QString::fromLatin1(kEntries[std::size_t(style)].name);
}
QString backdropStyleLabel(BackdropStyle style) {
    return QString::fromUtf8(kEntries[std::size_t(style)].label);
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
