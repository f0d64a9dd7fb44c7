/*
 * Turns a JSON number or text into an int, or nullopt when it has no value in int's range.
 * lenientIntValue converts numbers itself and hands strings to parseText; every other JSON type is
 * refused.
 */
#include "platform/json/lenient_int.h"

#include <QString>

#include <climits>
#include <cmath>

namespace zv {

namespace {

int hexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

std::optional<int> parseText(const QString& raw) {
    const QString text = raw.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    int base = 10;
    // A lone "0" stays decimal because a second character is required. "0x" without digits is
    // skipped whole and then fails the length check below.
    if (i + 1 < text.size() && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    if (i >= text.size())
        return std::nullopt;
    // One past INT_MAX is the magnitude of INT_MIN.
    const qint64 maxMagnitude = negative ? qint64(INT_MAX) + 1 : qint64(INT_MAX);
    qint64 magnitude = 0;
    for (; i < text.size(); ++i) {
        const int digit = hexDigit(text[i]);
        // hexDigit also accepts letters, so the base check is what rejects "1a" as decimal.
        if (digit < 0 || digit >= base)
            return std::nullopt;
        magnitude = magnitude * base + digit;
        // Testing after each digit keeps the magnitude far below the qint64 limit, however long
        // the text is.
        if (magnitude > maxMagnitude)
            return std::nullopt;
    }
    return int(negative ? -magnitude : magnitude);
}

} // namespace

std::optional<int> lenientIntValue(const QJsonValue& value) {
    if (value.isDouble()) {
        const double number = value.toDouble();
        if (!std::isfinite(number))
            return std::nullopt;
        const double whole = std::trunc(number);
        // This must precede the cast to qint64, which is undefined for a double out of range.
        // 2147483647.9 passes, as its fraction is already cut off.
        if (whole < double(INT_MIN) || whole > double(INT_MAX))
            return std::nullopt;
        // Integers parsed from JSON keep their exact 64-bit value.
        const qint64 exact = value.toInteger(qint64(whole));
        if (exact < INT_MIN || exact > INT_MAX)
            return std::nullopt;
        return int(exact);
    }
    if (value.isString())
        return parseText(value.toString());
    return std::nullopt;
}

} // namespace zv
