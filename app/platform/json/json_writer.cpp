/*
 * Builds a JSON tree that keeps key order and number kind, and prints it as compact text. A tree
 * is grown by hand through append and insert, or copied recursively from Qt's values by fromQJson.
 * toText starts with an empty string and passes it by reference down through write, which visits
 * the stored alternative and calls itself for nested values, so the pieces land in document order
 * without a temporary string per level.
 */
#include "platform/json/json_writer.h"

#include <QJsonArray>
#include <QJsonObject>

#include <charconv>
#include <cmath>

namespace zv {

QString jsonDoubleText(double value) {
    if (!std::isfinite(value))
        return QStringLiteral("null");
    char buffer[64];
    // With no precision given, to_chars picks the shortest digits that read back to the same
    // double, whatever the locale. That is at most 24 characters, so the buffer cannot run out and
    // the error code needs no check.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    QString text = QString::fromLatin1(buffer, int(result.ptr - buffer));
    // A whole number such as 4 comes back without a point and gets ".0"; "1e+21" already shows
    // that it is floating-point and stays as it is.
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

OrderedJson OrderedJson::fromQJson(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::Bool:
        return value.toBool();
    case QJsonValue::Double: {
        const double d = value.toDouble();
        // Below 2^53 a whole double converts to qint64 without loss, so 4.0 is stored as 4. 4.5
        // and 1e300 stay doubles.
        if (std::trunc(d) == d && std::fabs(d) < 9007199254740992.0)
            return qint64(d);
        return d;
    }
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Array: {
        OrderedJson out = array();
        for (const QJsonValue& element : value.toArray())
            out.append(fromQJson(element));
        return out;
    }
    case QJsonValue::Object: {
        OrderedJson out = object();
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            out.insert(it.key(), fromQJson(it.value()));
        return out;
    }
    // Null and Undefined both end here and become null.
    default:
        return nullptr;
    }
}

OrderedJson& OrderedJson::append(OrderedJson value) {
    // std::get throws std::bad_variant_access unless this value already holds an array; a null
    // value is not turned into one.
    std::get<Array>(m_value).append(std::move(value));
    return *this;
}

OrderedJson& OrderedJson::insert(const QString& key, OrderedJson value) {
    std::get<Object>(m_value).append({key, std::move(value)});
    return *this;
}

static void writeString(QString& out, const QString& text) {
    out += QLatin1Char('"');
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '"':
            out += QStringLiteral("\\\"");
            break;
        case '\\':
            out += QStringLiteral("\\\\");
            break;
        case '\n':
            out += QStringLiteral("\\n");
            break;
        case '\r':
            out += QStringLiteral("\\r");
            break;
        case '\t':
            out += QStringLiteral("\\t");
            break;
        case '\b':
            out += QStringLiteral("\\b");
            break;
        case '\f':
            out += QStringLiteral("\\f");
            break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += QLatin1Char('"');
}

void OrderedJson::write(QString& out) const {
    struct Visitor {
        QString& out;
        void operator()(const Null&) const { out += QStringLiteral("null"); }
        void operator()(bool b) const { out += b ? QStringLiteral("true") : QStringLiteral("false"); }
        void operator()(qint64 i) const { out += QString::number(i); }
        void operator()(double d) const { out += jsonDoubleText(d); }
        void operator()(const QString& s) const { writeString(out, s); }
        void operator()(const Array& a) const {
            out += QLatin1Char('[');
            for (qsizetype i = 0; i < a.size(); ++i) {
                if (i)
                    out += QLatin1Char(',');
                a[i].write(out);
            }
            out += QLatin1Char(']');
        }
        void operator()(const Object& o) const {
            out += QLatin1Char('{');
            for (qsizetype i = 0; i < o.size(); ++i) {
                if (i)
                    out += QLatin1Char(',');
                writeString(out, o[i].first);
                out += QLatin1Char(':');
                o[i].second.write(out);
            }
            out += QLatin1Char('}');
        }
    };
    std::visit(Visitor{out}, m_value);
}

QString OrderedJson::toText() const {
    QString out;
    write(out);
    return out;
}

} // namespace zv
