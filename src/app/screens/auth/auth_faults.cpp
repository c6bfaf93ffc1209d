/*
 * Passes an account page's exception on to Failure::handle(); the two functions differ only in the
 * notice they ask for.
 */
#include "screens/auth/auth_faults.h"

#include "core/task_helpers.h"

void AuthFaults::reportAndShow(const QString &operation, const std::exception &error) {
    Failure::handle(operation, error, Failure::Notice::ErrorText);
}

void AuthFaults::reportAndAlert(const QString &operation, const std::exception &error) {
    Failure::handle(operation, error, Failure::Notice::DefaultAlert);
}
