/*
 * Reads JSON strictly: a value of the wrong type raises FormatException instead of turning
 * silently into an empty or zero one. The optional readers share one pattern, in which missing and
 * null give none and wrongType builds the error for the rest. The checked conversions bring a
 * double into an integer type without an out-of-range cast.
 */
#include "platform/json/json_read.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <climits>
#include <cmath>

namespace zv {

QJsonValue parseJsonText(const QString& text) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || document.isNull())
        throw FormatException(QStringLiteral("JSON çözülemedi: ") + error.errorString());
    if (document.isArray())
        return document.array();
    return document.object();
}

static FormatException wrongType(const QString& key) {
    return FormatException(QStringLiteral("Beklenmeyen değer türü: ") + key);
}

std::optional<QString> optionalString(const QJsonObject& object, const QString& key) {
    // A missing key reads as undefined, which is not the same as a stored null, so both are
    // tested.
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isString())
        throw wrongType(key);
    return value.toString();
}

QString requiredString(const QJsonObject& object, const QString& key) {
    const QJsonValue value = object.value(key);
    // Missing, null and wrongly typed values all fail here with one message; an empty string is
    // accepted.
    if (!value.isString())
        throw FormatException(QStringLiteral("Eksik ya da hatalı alan: ") + key);
    return value.toString();
}

std::optional<double> optionalNumber(const QJsonObject& object, const QString& key) {
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    // JSON integers count as doubles too, but a number in quotes is refused.
    if (!value.isDouble())
        throw wrongType(key);
    return value.toDouble();
}

std::optional<QJsonArray> optionalArray(const QJsonObject& object, const QString& key) {
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isArray())
        throw wrongType(key);
    return value.toArray();
}

std::optional<QJsonObject> optionalObject(const QJsonObject& object, const QString& key) {
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isObject())
        throw wrongType(key);
    return value.toObject();
}

std::optional<qint64> checkedInt64(double value) {
    const double whole = std::trunc(value);
    // 2^63 itself is one past the largest qint64; -2^63 is the smallest.
    constexpr double limit = 9223372036854775808.0;
    // Written as a negation so that NaN, which fails every comparison, also gives none.
    if (!(whole >= -limit && whole < limit))
        return std::nullopt;
    return qint64(whole);
}

std::optional<int> checkedInt(double value) {
    const double whole = std::trunc(value);
    // INT_MAX is exact as a double, so "<=" is right here: 2147483647.9 is cut to 2147483647 and
    // fits, 2147483648 gives none.
    if (!(whole >= double(INT_MIN) && whole <= double(INT_MAX)))
        return std::nullopt;
    return int(whole);
}

QJsonObject elementObject(const QJsonValue& value, const QString& where) {
    if (!value.isObject())
        throw FormatException(QStringLiteral("Nesne olmayan öğe: ") + where);
    return value.toObject();
}

} // namespace zv
