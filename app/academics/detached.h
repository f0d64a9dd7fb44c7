#pragma once

#include "platform/base/debug_line.h"
#include "platform/base/error.h"

#include <QCoroTask>

namespace zv {

namespace detail {
template <typename T> QCoro::Task<void> runDetached(QCoro::Task<T> task, QString what) {
    try {
        co_await std::move(task);
    } catch (const std::exception& error) {
        debugLine(what + QStringLiteral(" (") + errorTypeName(error) + QLatin1Char(')'));
    } catch (...) {
        debugLine(what);
    }
}
} // namespace detail

// Starts a task that nobody waits for. A failure becomes one debug line
// ("what (TypeName)") instead of vanishing inside a detached coroutine.
template <typename T> void startDetached(QCoro::Task<T> task, const QString& what) {
    detail::runDetached<T>(std::move(task), what);
}

} // namespace zv
