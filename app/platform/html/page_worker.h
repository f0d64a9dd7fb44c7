#pragma once

#include <QCoroFuture>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

namespace zv::html {

// The thread outside pages are parsed on: never the UI thread, one page at a
// time. Nothing there recurses over a page's tree: gumbo's own tree lives in
// an arena, the rebuilt one in a few arrays.
QThreadPool& pageWorker();

namespace detail {

template <typename R> struct PageOutcome {
    std::optional<R> value;
    std::exception_ptr error;
};

template <typename R, typename F, typename... Args> PageOutcome<R> runCaught(F parse, Args... args) {
    PageOutcome<R> outcome;
    try {
        outcome.value.emplace(parse(std::move(args)...));
    } catch (...) {
        outcome.error = std::current_exception();
    }
    return outcome;
}

} // namespace detail

// parse(args...) on the page worker; its result, or what it threw, comes back
// to the awaiting coroutine. Arguments are copied to the worker.
template <typename F, typename... Args>
QCoro::Task<std::invoke_result_t<F, Args...>> onPageWorker(F parse, Args... args) {
    using R = std::invoke_result_t<F, Args...>;
    QFuture<detail::PageOutcome<R>> future =
        QtConcurrent::run(&pageWorker(), &detail::runCaught<R, F, Args...>, parse, std::move(args)...);
    detail::PageOutcome<R> outcome = co_await future;
    if (outcome.error)
        std::rethrow_exception(outcome.error);
    co_return std::move(*outcome.value);
}

} // namespace zv::html
