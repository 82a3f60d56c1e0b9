#pragma once

#include <exception>
#include <optional>
#include <type_traits>

#include <QCoroFuture>
#include <QCoroSignal>
#include <QCoroTask>
#include <QFutureWatcher>
#include <QtConcurrent>

namespace vantrel {

// Runs `work` in a background worker and gives its result back on the calling
// thread; an error raised by the work is raised again here with its own type.
// The work must own its input (capture copies): it shares nothing with the caller.
template <typename F>
QCoro::Task<std::invoke_result_t<F>> runInBackground(F work) {
    using R = std::invoke_result_t<F>;
    if constexpr (std::is_void_v<R>) {
        auto future = QtConcurrent::run([work = std::move(work)]() mutable -> std::exception_ptr {
            try {
                work();
                return nullptr;
            } catch (...) {
                return std::current_exception();
            }
        });
        const std::exception_ptr error = co_await future;
        if (error) std::rethrow_exception(error);
    } else {
        struct Outcome {
            std::optional<R> value;
            std::exception_ptr error;
        };
        auto future = QtConcurrent::run([work = std::move(work)]() mutable -> Outcome {
            try {
                return Outcome{work(), nullptr};
            } catch (...) {
                return Outcome{std::nullopt, std::current_exception()};
            }
        });
        if (!future.isFinished()) {
            QFutureWatcher<Outcome> watcher;
            watcher.setFuture(future);
            auto finished = qCoro(&watcher, &QFutureWatcherBase::finished);
            co_await std::move(finished);
        }
        // Moved out, not copied: a large result must not be copied on the calling thread.
        Outcome outcome = future.takeResult();
        if (outcome.error) std::rethrow_exception(outcome.error);
        co_return std::move(*outcome.value);
    }
}

}  // namespace vantrel
