#pragma once

#include "platform/base/error.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace zv {

// A failure of the OS secure store other than "no such entry".
class SecureStoreError : public Error {
public:
    enum class Kind { AccessDenied, Unavailable, Other };
    SecureStoreError(Kind kind, QString message) : Error(std::move(message)), m_kind(kind) {}
    Kind kind() const { return m_kind; }
    QString typeName() const override { return QStringLiteral("SecureStoreError"); }

private:
    Kind m_kind;
};

// The OS secure credential store: one text value per key for the current user.
class SecureStore {
public:
    virtual ~SecureStore() = default;
    // The stored text, or none when there is no entry under the key.
    // Every other failure throws SecureStoreError.
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    // Replaces the value; throws SecureStoreError.
    virtual QCoro::Task<void> write(QString key, QString value) = 0;
};

} // namespace zv
