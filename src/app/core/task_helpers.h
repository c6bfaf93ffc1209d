#pragma once

#include <QString>
#include <QCoro/QCoroTask>

#include <exception>
#include <functional>

// The failure pattern every catch-all uses: report the fault, then tell the user as the caller
// says. The services layer installs the real handler at start; until then faults are only
// written as diagnostics.
namespace Failure {
enum class Notice {
    // Reported only: faults the user cannot act on (a background check, a faulty event).
    None,
    // "Something went wrong".
    DefaultAlert,
    // The fault's own text in the default alert.
    ErrorText,
};
using Handler = std::function<void(const QString &operation, const QString &error, Notice notice)>;
void setHandler(Handler handler);
void handle(const QString &operation, const std::exception &error,
            Notice notice = Notice::DefaultAlert);
void handle(const QString &operation, const QString &error, Notice notice = Notice::DefaultAlert);
} // namespace Failure

// Starts a task without waiting for it. A fault inside it would otherwise vanish with the task,
// so it goes through the failure pattern under the given operation name.
void startDetached(QCoro::Task<> task, const QString &operation);

template <typename T> void startDetached(QCoro::Task<T> task, const QString &operation) {
    startDetached(
        [](QCoro::Task<T> inner) -> QCoro::Task<> { co_await std::move(inner); }(std::move(task)),
        operation);
}
