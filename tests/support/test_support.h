#pragma once

#include <chrono>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <type_traits>

#include <QByteArray>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QString>

namespace vantrel::test {

// Runs the event loop until `done` holds or `timeout` passes; true when it held.
bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(5));

// Runs the event loop for `duration` (short waits only: timers of a test).
void spinFor(std::chrono::milliseconds duration);

// Runs a task to its end on the event loop and gives its result, or raises its
// error. (QCoro::waitFor loses errors, so tests use this instead.)
template <typename T>
T runTask(QCoro::Task<T> task, std::chrono::milliseconds timeout = std::chrono::seconds(60)) {
    bool done = false;
    std::exception_ptr error;
    if constexpr (std::is_void_v<T>) {
        auto run = [](QCoro::Task<T> t, bool& d, std::exception_ptr& e) -> QCoro::Task<> {
            try {
                co_await std::move(t);
            } catch (...) {
                e = std::current_exception();
            }
            d = true;
        };
        auto wrapper = run(std::move(task), done, error);
        if (!waitUntil([&] { return done; }, timeout)) throw std::runtime_error("task did not finish in time");
        if (error) std::rethrow_exception(error);
    } else {
        std::optional<T> result;
        auto run = [](QCoro::Task<T> t, std::optional<T>& r, bool& d, std::exception_ptr& e) -> QCoro::Task<> {
            try {
                r.emplace(co_await std::move(t));
            } catch (...) {
                e = std::current_exception();
            }
            d = true;
        };
        auto wrapper = run(std::move(task), result, done, error);
        if (!waitUntil([&] { return done; }, timeout)) throw std::runtime_error("task did not finish in time");
        if (error) std::rethrow_exception(error);
        return std::move(*result);
    }
}

// The process's temporary home directory (the app's data folder lives inside).
QString tempRoot();

// Writes `bytes` to `path`, making its folder; a failure to open fails the test.
void writeFile(const QString& path, const QByteArray& bytes);
// The file's bytes; empty when it cannot be read.
QByteArray readFile(const QString& path);

}  // namespace vantrel::test
