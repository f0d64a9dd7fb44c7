#pragma once

#include "platform/base/error.h"

namespace zv {

// A backend row that does not have the shape the application reads: a
// programming fault on one side or the other, not a user-facing failure.
class FormatError : public Error {
public:
    using Error::Error;
    QString typeName() const override { return QStringLiteral("FormatException"); }
};

} // namespace zv
