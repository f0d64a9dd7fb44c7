#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace zv {

// The text sizes of the settings page, in their order.
enum class TextSize { Small, Normal, Large };

inline constexpr int kTextSizeCount = 3;

QString textSizeName(TextSize size);  // "small", stored under settings.textSize
QString textSizeLabel(TextSize size); // "Küçük"
double textSizeFactor(TextSize size); // 0.9, 1.0, 1.15
QString textSizeText(TextSize size);  // "TextSize.small"
// Exact name match only.
std::optional<TextSize> textSizeFromName(const QString& name);

} // namespace zv
