#pragma once

// GoogleTest prints a value of a type it does not know byte by byte
// ("2-byte object <6F-00> ..."); every test gets Qt's strings as text.
#include <QByteArray>
#include <QString>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QByteArray& bytes, std::ostream* out) {
    *out << '"' << bytes.toStdString() << '"';
}
