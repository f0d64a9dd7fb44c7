#pragma once

#include "support/wait_until.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>

namespace zv::test {

struct TaskTimeout : std::runtime_error {
    TaskTimeout() : std::runtime_error("runTask: the task did not finish within its time limit") {}
};

namespace detail {
template <typename T> struct TaskState {
    bool done = false;
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value{};
    std::exception_ptr error;
    QEventLoop* loop = nullptr;
};

template <typename T> QCoro::Task<void> drive(QCoro::Task<T> task, std::shared_ptr<TaskState<T>> state) {
    try {
        if constexpr (std::is_void_v<T>)
            co_await std::move(task);
        else
            state->value.emplace(co_await std::move(task));
    } catch (...) {
        state->error = std::current_exception();
    }
    state->done = true;
    if (state->loop)
        state->loop->quit();
}
} // namespace detail

// Drives the event loop until the task ends; rethrows its exception. Throws
// TaskTimeout when it runs past the limit (the task itself keeps running).
template <typename T> T runTask(QCoro::Task<T> task, std::chrono::milliseconds limit = kWaitLimit) {
    auto state = std::make_shared<detail::TaskState<T>>();
    auto driver = detail::drive<T>(std::move(task), state);
    if (!state->done) {
        QEventLoop loop;
        bool timedOut = false;
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, &loop, [&] {
            timedOut = true;
            loop.quit();
        });
        guard.start(limit);
        state->loop = &loop;
        loop.exec();
        state->loop = nullptr;
        if (timedOut && !state->done)
            throw TaskTimeout();
    }
    if (state->error)
        std::rethrow_exception(state->error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*state->value);
}

// Lets queued events and zero timers run (for work started without waiting).
void settle(std::chrono::milliseconds duration = std::chrono::milliseconds(0));

} // namespace zv::test
