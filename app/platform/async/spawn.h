#pragma once

#include "platform/base/debug_line.h"
#include "platform/base/error.h"

#include <QCoroTask>

#include <functional>

namespace zv {

using ErrorSink = std::function<void(const Error&)>;

namespace detail {
template <typename T> QCoro::Task<void> runDetached(QCoro::Task<T> task, ErrorSink onError, QString what) {
    try {
        co_await std::move(task);
    } catch (const Error& e) {
        if (onError)
            onError(e);
        else
            debugLine(what + QStringLiteral(": ") + e.typeName());
    } catch (const std::exception& e) {
        debugLine(what + QStringLiteral(": ") + errorTypeName(e));
    } catch (...) {
        debugLine(what + QStringLiteral(": Exception"));
    }
}
} // namespace detail

// Runs a task that nobody waits for (started from QML, a timer or a signal).
// Our own errors reach the sink; anything else is logged and swallowed, so a
// detached task never ends the process. Callers keep their state consistent
// (busy flags cleared) inside the task itself.
template <typename T>
void spawn(QCoro::Task<T> task, ErrorSink onError = {},
           QString what = QStringLiteral("Arka plan işlemi durdu")) {
    detail::runDetached<T>(std::move(task), std::move(onError), std::move(what));
}

} // namespace zv
