#pragma once

#include "platform/base/error.h"

#include <QJsonValue>
#include <QString>

namespace zv {

// An answer that came whole but cannot be read (its body or one of its rows).
inline const QString unreadableAnswerText = QStringLiteral("Sunucunun cevabı okunamadı.");

// No complete answer: the connection could not be made or broke off, also
// in the middle of the body.
class BackendNetworkError : public Error {
public:
    using Error::Error;
    QString typeName() const override { return QStringLiteral("SocketException"); }
};

// The build names no backend (no address or no key): nothing is sent. The
// message is the text the user sees.
class BackendNotConfiguredError : public Error {
public:
    BackendNotConfiguredError()
        : Error(QStringLiteral("Bu sürümde sunucu ayarlanmamış; hesap, mesajlaşma ve yapay zekâ özellikleri "
                               "kullanılamıyor.")) {}
    QString typeName() const override { return QStringLiteral("BackendNotConfiguredException"); }
};

// The request ran past its time limit; the client stopped waiting.
class BackendTimeoutError : public Error {
public:
    using Error::Error;
    QString typeName() const override { return QStringLiteral("TimeoutException"); }
};

// The authentication server could not be reached or failed on its side (5xx):
// trying again later may help. Never signs a user out.
class AuthRetryableError : public Error {
public:
    AuthRetryableError(QString message, int status) : Error(std::move(message)), m_status(status) {}
    int status() const { return m_status; }
    QString typeName() const override { return QStringLiteral("AuthRetryableFetchException"); }

private:
    int m_status; // 0 when there was no answer
};

// An answer of the authentication server that refuses the request.
class AuthApiError : public Error {
public:
    AuthApiError(QString message, int status, QString code)
        : Error(std::move(message)), m_status(status), m_code(std::move(code)) {}
    int status() const { return m_status; }
    const QString& code() const { return m_code; } // empty when the answer named none
    QString typeName() const override { return QStringLiteral("AuthApiException"); }

private:
    int m_status;
    QString m_code;
};

// An operation that needs a signed-in user was called without a session.
class AuthSessionMissingError : public Error {
public:
    AuthSessionMissingError() : Error(QStringLiteral("Auth session missing!")) {}
    QString typeName() const override { return QStringLiteral("AuthSessionMissingException"); }
};

// An error answer of a table or procedure request.
class PostgrestError : public Error {
public:
    PostgrestError(QString message, int status, QString code, QString details, QString hint)
        : Error(std::move(message)), m_status(status), m_code(std::move(code)), m_details(std::move(details)),
          m_hint(std::move(hint)) {}
    int status() const { return m_status; }
    const QString& code() const { return m_code; } // SQLSTATE or PGRST code; empty for a non-JSON body
    const QString& details() const { return m_details; }
    const QString& hint() const { return m_hint; }
    QString typeName() const override { return QStringLiteral("PostgrestException"); }

private:
    int m_status;
    QString m_code;
    QString m_details;
    QString m_hint;
};

class StorageError : public Error {
public:
    StorageError(QString message, int status, QString error = {})
        : Error(std::move(message)), m_status(status), m_error(std::move(error)) {}
    // The body's "statusCode" when it names one, else the HTTP status.
    int status() const { return m_status; }
    const QString& error() const { return m_error; } // the answer's short error name, if any
    QString typeName() const override { return QStringLiteral("StorageException"); }

private:
    int m_status;
    QString m_error;
};

// An edge function answered with a non-success status; body is the decoded
// answer (JSON when it was JSON, else its text).
class FunctionError : public Error {
public:
    FunctionError(QString message, int status, QJsonValue body)
        : Error(std::move(message)), m_status(status), m_body(std::move(body)) {}
    int status() const { return m_status; }
    const QJsonValue& body() const { return m_body; }
    QString typeName() const override { return QStringLiteral("FunctionException"); }

private:
    int m_status;
    QJsonValue m_body;
};

// The functions relay itself failed (the function was not reached).
class FunctionRelayError : public FunctionError {
public:
    using FunctionError::FunctionError;
    QString typeName() const override { return QStringLiteral("FunctionRelayException"); }
};

// A realtime channel could not be joined or was refused by the server.
class RealtimeError : public Error {
public:
    using Error::Error;
    QString typeName() const override { return QStringLiteral("RealtimeException"); }
};

} // namespace zv
