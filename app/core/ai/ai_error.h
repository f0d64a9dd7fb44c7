#pragma once

#include "core/errors/app_error.h"

namespace zv {

// A failed AI request. retryable tells callers whether another attempt of the
// same request may succeed (time-out, lost connection, overload).
class AiError : public AppError {
public:
    AiError(QString message, bool retryable) : AppError(std::move(message)), m_retryable(retryable) {}
    bool retryable() const noexcept { return m_retryable; }
    QString typeName() const override { return QStringLiteral("AiError"); }

private:
    bool m_retryable;
};

} // namespace zv
