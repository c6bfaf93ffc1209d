#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QCoro/QCoroTask>

#include <exception>
#include <optional>
#include <stdexcept>

// Runs a task to its end by spinning the event loop, with a deadline. Unlike QCoro::waitFor it
// passes a fault inside the task on to the caller instead of hanging.
template <typename T>
T runTask(QCoro::Task<T> task, int timeoutMs = 10000) {
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> result;
    std::exception_ptr fault;
    bool done = false;
    auto wrapper = [](QCoro::Task<T> inner, auto &result, std::exception_ptr &fault,
                      bool &done) -> QCoro::Task<> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(inner);
                result = true;
            } else {
                result = co_await std::move(inner);
            }
        } catch (...) {
            fault = std::current_exception();
        }
        done = true;
    };
    auto running = wrapper(std::move(task), result, fault, done);
    QDeadlineTimer deadline(timeoutMs);
    while (!done && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    if (!done) throw std::runtime_error("task did not finish before its deadline");
    if (fault) std::rethrow_exception(fault);
    if constexpr (!std::is_void_v<T>) return std::move(*result);
}
