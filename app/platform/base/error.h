#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace zv {

// Base of every error type of the application. Each type has a stable name
// for debug lines ("Kayıt yazılamadı: key (TypeName)").
class Error : public std::exception {
public:
    explicit Error(QString message) : m_message(std::move(message)), m_what(m_message.toUtf8()) {}

    const QString& message() const noexcept { return m_message; }
    const char* what() const noexcept override { return m_what.constData(); }
    virtual QString typeName() const = 0;

private:
    QString m_message;
    QByteArray m_what;
};

// Stable type name of any exception, for debug lines.
QString errorTypeName(const std::exception& error);
QString errorTypeName(std::exception_ptr error);

// "Sunucuya ulaşılamadı: " + text and friends want the exception's own text.
QString errorText(const std::exception& error);

} // namespace zv
