/*
 * Gives an exception a name and a text for messages: the application's own error type answers for
 * itself, and standard exceptions are sorted by dynamic type.
 */
#include "platform/base/error.h"

#include <new>
#include <stdexcept>

namespace zv {

QString errorTypeName(const std::exception& error) {
    if (auto* own = dynamic_cast<const Error*>(&error))
        return own->typeName();
    // The order matters from here on: invalid_argument and out_of_range both derive from
    // logic_error, so testing that one first would report them as StateError.
    if (dynamic_cast<const std::bad_alloc*>(&error))
        return QStringLiteral("OutOfMemoryError");
    if (dynamic_cast<const std::invalid_argument*>(&error))
        return QStringLiteral("ArgumentError");
    if (dynamic_cast<const std::out_of_range*>(&error))
        return QStringLiteral("RangeError");
    if (dynamic_cast<const std::logic_error*>(&error))
        return QStringLiteral("StateError");
    return QStringLiteral("Exception");
}

// Rethrows to learn the dynamic type; a null pointer or a thrown non-standard value ends as
// "Exception".
QString errorTypeName(std::exception_ptr error) {
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return errorTypeName(e);
    } catch (...) {
    }
    return QStringLiteral("Exception");
}

QString errorText(const std::exception& error) {
    if (auto* own = dynamic_cast<const Error*>(&error))
        return own->message();
    return QString::fromUtf8(error.what());
}

} // namespace zv
