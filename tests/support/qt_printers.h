#pragma once

// GoogleTest prints a value of a type it does not know byte by byte
// ("2-byte object <6F-00> ..."); every test gets Qt's values as text.
#include <QByteArray>
#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QByteArray& bytes, std::ostream* out) {
    *out << '"' << bytes.toStdString() << '"';
}

inline void PrintTo(const QUrl& url, std::ostream* out) {
    *out << "QUrl(\"" << url.toString().toStdString() << "\")";
}

inline void PrintTo(const QJsonObject& object, std::ostream* out) {
    *out << QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

inline void PrintTo(const QJsonArray& array, std::ostream* out) {
    *out << QJsonDocument(array).toJson(QJsonDocument::Compact).toStdString();
}

// As JSON: a text in quotes, a number, true, false, null; undefined says so.
inline void PrintTo(const QJsonValue& value, std::ostream* out) {
    if (value.isUndefined()) {
        *out << "undefined";
        return;
    }
    // A one-element array is the one way QJsonDocument writes any value.
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    *out << wrapped.mid(1, wrapped.size() - 2).toStdString();
}

// What obj["key"] and array[i] give.
inline void PrintTo(const QJsonValueConstRef& value, std::ostream* out) {
    PrintTo(QJsonValue(value), out);
}

inline void PrintTo(const QJsonValueRef& value, std::ostream* out) {
    PrintTo(QJsonValue(value), out);
}

// Qt's own debug form: the type and the value ("QVariant(int, 3)").
inline void PrintTo(const QVariant& variant, std::ostream* out) {
    QString text;
    QDebug(&text).nospace() << variant;
    *out << text.toStdString();
}
