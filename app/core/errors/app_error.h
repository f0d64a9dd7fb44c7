#pragma once

#include "platform/base/error.h"

namespace zv {

// A user-facing failure: its message is the Turkish text shown unchanged.
class AppError : public Error {
public:
    explicit AppError(QString message) : Error(std::move(message)) {}
    QString typeName() const override { return QStringLiteral("AppError"); }
};

} // namespace zv
