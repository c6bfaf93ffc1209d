/*
 * Turns faults from detached tasks and direct reports into one log line and, once installed, a
 * call to the shared handler.
 */
#include "core/task_helpers.h"

#include "core/logging.h"

namespace {
Failure::Handler &handlerStorage() {
    static Failure::Handler handler;
    return handler;
}

// Both parameters are taken by value, so the coroutine frame keeps them alive after startDetached
// returns.
QCoro::Task<> guarded(QCoro::Task<> task, QString operation) {
    try {
        co_await std::move(task);
    } catch (const std::exception &error) {
        // No notice is passed, so a detached task's fault is reported with DefaultAlert.
        Failure::handle(operation, error);
    } catch (...) {
        Failure::handle(operation, QStringLiteral("unknown fault"));
    }
}
} // namespace

void Failure::setHandler(Handler handler) {
    handlerStorage() = std::move(handler);
}

void Failure::handle(const QString &operation, const std::exception &error, Notice notice) {
    handle(operation, QString::fromUtf8(error.what()), notice);
}

void Failure::handle(const QString &operation, const QString &error, Notice notice) {
    qCWarning(lcApp).noquote() << "fault in" << operation << ":" << error;
    // Calling an empty std::function would throw, hence the test.
    if (auto &handler = handlerStorage()) handler(operation, error, notice);
}

void startDetached(QCoro::Task<> task, const QString &operation) {
    // The wrapper task runs to its end on its own and frees itself.
    guarded(std::move(task), operation);
}
