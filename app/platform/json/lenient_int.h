#pragma once

#include <QJsonValue>

#include <optional>

namespace zv {

// Reads an integer the forgiving way AI answers and stored analyses need:
// whole numbers as they are, other numbers truncated toward zero, texts parsed
// as decimal or 0x-hexadecimal (white space and one sign allowed). Anything
// else, and any value outside the int range, gives nullopt.
std::optional<int> lenientIntValue(const QJsonValue& value);

inline int lenientInt(const QJsonValue& value, int defaultValue) {
    return lenientIntValue(value).value_or(defaultValue);
}

} // namespace zv
