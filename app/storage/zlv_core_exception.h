#pragma once

#include "platform/base/error.h"

namespace zv {

// A failure of the native crypto core: a Turkish message and the library's
// result code (-3 for the binding's own argument checks).
class ZlvCoreException : public Error {
public:
    ZlvCoreException(QString message, int code) : Error(std::move(message)), m_code(code) {}

    int code() const noexcept { return m_code; }
    // "ZlvCoreException(-2): Şifreli veri açılamadı."
    QString toString() const { return QStringLiteral("ZlvCoreException(%1): %2").arg(m_code).arg(message()); }
    QString typeName() const override { return QStringLiteral("ZlvCoreException"); }

private:
    int m_code;
};

// The native library could not be loaded, or lacks an export.
class NativeLibraryError : public Error {
public:
    using Error::Error;
    QString typeName() const override { return QStringLiteral("NativeLibraryError"); }
};

// A stored record that is not well-formed (bad base64, bad UTF-8).
class RecordFormatException : public Error {
public:
    using Error::Error;
    QString typeName() const override { return QStringLiteral("FormatException"); }
};

} // namespace zv
