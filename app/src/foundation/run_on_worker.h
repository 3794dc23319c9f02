#pragma once

// Runs blocking or heavy work (file I/O, large JSON, key stores) on a worker thread and awaits
// the result on the UI thread, so the window never freezes. Exceptions thrown by the work are
// rethrown to the awaiting coroutine.
//
// GCC 12 destroys a lambda twice when the lambda expression stands inside a co_await
// expression, so bind the work to a named variable first:
//     auto work = [path] { return readAll(path); };
//     const QByteArray bytes = co_await runOnWorker(std::move(work));
// For the same reason runOnWorker is a plain function, not a coroutine taking the work.

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

namespace tamrel {
namespace detail {

template <typename Result>
struct WorkerOutcome {
    std::optional<Result> value;
    std::exception_ptr error;
};

template <>
struct WorkerOutcome<void> {
    std::exception_ptr error;
};

template <typename Result>
QCoro::Task<Result> awaitWorker(QFuture<WorkerOutcome<Result>> future) {
    WorkerOutcome<Result> outcome = co_await future;
    if (outcome.error) {
        std::rethrow_exception(outcome.error);
    }
    if constexpr (!std::is_void_v<Result>) {
        co_return std::move(*outcome.value);
    }
}

}  // namespace detail

template <typename Work>
QCoro::Task<std::invoke_result_t<Work&>> runOnWorker(
    Work work, QThreadPool* pool = QThreadPool::globalInstance()) {
    using Result = std::invoke_result_t<Work&>;
    auto job = [work = std::move(work)]() mutable {
        detail::WorkerOutcome<Result> outcome;
        try {
            if constexpr (std::is_void_v<Result>) {
                work();
            } else {
                outcome.value.emplace(work());
            }
        } catch (...) {
            outcome.error = std::current_exception();
        }
        return outcome;
    };
    return detail::awaitWorker<Result>(QtConcurrent::run(pool, std::move(job)));
}

}  // namespace tamrel
