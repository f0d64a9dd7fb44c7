#pragma once

#include "platform/base/error.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

#include <optional>

namespace zv {

// Stored or received text that does not have the expected JSON shape.
class FormatException : public Error {
public:
    using Error::Error;
    QString typeName() const override { return QStringLiteral("FormatException"); }
};

// Decodes a JSON document (object or array); throws FormatException.
QJsonValue parseJsonText(const QString& text);

// Strict field readers: missing or null gives none (or the fallback);
// a value of another JSON type throws FormatException naming the key.
std::optional<QString> optionalString(const QJsonObject& object, const QString& key);
QString requiredString(const QJsonObject& object, const QString& key);
std::optional<double> optionalNumber(const QJsonObject& object, const QString& key);
std::optional<QJsonArray> optionalArray(const QJsonObject& object, const QString& key);
std::optional<QJsonObject> optionalObject(const QJsonObject& object, const QString& key);
// The whole part (toward zero) of a number from outside when it fits the
// integer type; none for infinities, NaN and anything beyond the range.
std::optional<qint64> checkedInt64(double value);
std::optional<int> checkedInt(double value);

// Every element must be an object.
QJsonObject elementObject(const QJsonValue& value, const QString& where);

} // namespace zv
