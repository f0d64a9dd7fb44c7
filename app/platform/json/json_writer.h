#pragma once

#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>

#include <variant>

namespace zv {

// A JSON value that keeps the order of object keys and whether a number is
// an integer or a floating-point number. QJsonDocument sorts keys and writes
// 4.0 as 4, which changes stored records that other readers compare byte for byte.
class OrderedJson {
public:
    struct Null {};
    using Array = QList<OrderedJson>;
    using Object = QList<QPair<QString, OrderedJson>>;

    OrderedJson() : m_value(Null{}) {}
    OrderedJson(std::nullptr_t) : m_value(Null{}) {}
    OrderedJson(bool value) : m_value(value) {}
    OrderedJson(int value) : m_value(qint64(value)) {}
    OrderedJson(qint64 value) : m_value(value) {}
    OrderedJson(double value) : m_value(value) {}
    OrderedJson(const QString& value) : m_value(value) {}
    OrderedJson(const char*) = delete; // say QStringLiteral
    OrderedJson(Array value) : m_value(std::move(value)) {}
    OrderedJson(Object value) : m_value(std::move(value)) {}

    static OrderedJson array() { return OrderedJson(Array{}); }
    static OrderedJson object() { return OrderedJson(Object{}); }
    // Keys of a QJsonObject come out in its (sorted) order; integral doubles as integers.
    static OrderedJson fromQJson(const QJsonValue& value);

    // Appends to an array.
    OrderedJson& append(OrderedJson value);
    // Appends a key to an object (keys are not checked for duplicates).
    OrderedJson& insert(const QString& key, OrderedJson value);

    // Compact text (no white space), UTF-8 text unescaped except where JSON requires.
    QString toText() const;
    QByteArray toUtf8() const { return toText().toUtf8(); }

private:
    void write(QString& out) const;
    std::variant<Null, bool, qint64, double, QString, Array, Object> m_value;
};

// One number as the writer prints it: integers plainly, floating-point numbers
// in the shortest form that reads back the same, always with a fraction or
// exponent ("4.0", "0.1", "1e+21"); NaN and infinities become null.
QString jsonDoubleText(double value);

} // namespace zv
