/*
 * Maps the text sizes to stored names, labels and scale factors through a table indexed by the
 * enum value, with a name scan for the way back.
 */
#include "core/settings/text_size.h"

#include <array>

namespace zv {
namespace {

struct Entry {
    const char* name;
    const char* label;
    double factor;
};

// Rows must follow the order of TextSize, since entry() indexes without a bounds check: Large is 2
// and gives 1.15.
constexpr std::array<Entry, kTextSizeCount> kEntries{{
    {"small", "Küçük", 0.9},
    {"normal", "Normal", 1.0},
    {"large", "Büyük", 1.15},
}};

const Entry& entry(TextSize size) {
    return kEntries[std::size_t(size)];
}

} // namespace

QString textSizeName(TextSize size) {
    return QString::fromLatin1(entry(size).name);
}
QString textSizeLabel(TextSize size) {
    return QString::fromUtf8(entry(size).label);
}
double textSizeFactor(TextSize size) {
    return entry(size).factor;
}
QString textSizeText(TextSize size) {
    return QStringLiteral("TextSize.") + textSizeName(size);
}

std::optional<TextSize> textSizeFromName(const QString& name) {
    // The row index is the enum value, so "large" found at 2 becomes TextSize::Large.
    for (std::size_t i = 0; i < kEntries.size(); ++i)
        if (name == QLatin1String(kEntries[i].name))
            return TextSize(i);
    return std::nullopt;
}

} // namespace zv
